#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <string>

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
}

}  // namespace
}  // namespace talmo
