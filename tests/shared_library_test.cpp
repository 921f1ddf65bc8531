#include "platform/shared_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>

#include "platform/io_result.h"

namespace talmo {
namespace {

// A format's library that is missing, or lacks a function, must fail the
// load with a reason, never hand out a null function as found.
TEST(SharedLibrary, AMissingLibraryOrFunctionFailsWithAReason) {
  SharedLibrary missing;
  std::string why;
  EXPECT_FALSE(missing.Open("libtalmo-no-such-library.so.9", why));
  EXPECT_NE(why.find("libtalmo-no-such-library.so.9"), std::string::npos) << why;
  int (*function)(int) = nullptr;
  why.clear();
  EXPECT_FALSE(missing.Find("abs", function, why));
  EXPECT_EQ(function, nullptr);
  EXPECT_FALSE(why.empty());

  SharedLibrary c;
  ASSERT_TRUE(c.Open("libc.so.6", why)) << why;
  EXPECT_TRUE(c.Find("abs", function, why)) << why;
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(function(-7), 7);
  int (*none)() = nullptr;
  EXPECT_FALSE(c.Find("talmo_no_such_function", none, why));
  EXPECT_EQ(none, nullptr);
  EXPECT_NE(why.find("talmo_no_such_function"), std::string::npos) << why;
  EXPECT_EQ(missing.FailureCode(), kIoFileNotFound);
}

// A library that is there but cannot be loaded because no file descriptor
// is free says so ("Error #4"), not "File not found".
TEST(SharedLibrary, ALoadWithoutAFreeDescriptorSaysSo) {
  const char* library = nullptr;
  for (const char* name : {"libsqlite3.so.0", "libxlsxwriter.so.4", "libz.so.1"}) {
    if (void* loaded = dlopen(name, RTLD_LAZY | RTLD_NOLOAD)) {
      dlclose(loaded);
      continue;
    }
    library = name;
    break;
  }
  if (library == nullptr) GTEST_SKIP() << "every library tried is loaded already";
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  const int lowest_free = dup(0);
  ASSERT_GE(lowest_free, 0);
  close(lowest_free);
  rlimit none = old;
  none.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  SharedLibrary shared;
  std::string why;
  const bool opened = shared.Open(library, why);
  setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_FALSE(opened);
  EXPECT_EQ(shared.FailureCode(), kIoTooManyOpenFiles) << why;
}

}  // namespace
}  // namespace talmo
