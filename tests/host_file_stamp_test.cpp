#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/host_file_system.h"
#include "platform/io_result.h"
#include "test_support.h"

// The stamp that tells a file converted ahead from the one the pass opens in
// its turn: the same file gives the same stamp, any change a different one.
namespace talmo {
namespace {

using test::TempDir;
using test::WriteFile;

FileStamp StampOf(HostFileSystem& fs, const std::string& name) {
  FileHandle handle = -1;
  FileStamp stamp;
  EXPECT_EQ(fs.OpenReadStamped(name, handle, stamp), kIoOk);
  FileStamp again;
  EXPECT_EQ(fs.StampOf(handle, again), kIoOk);
  EXPECT_TRUE(again.SameFileAs(stamp));
  fs.Close(handle);
  return stamp;
}

TEST(HostFileStamp, TheSameFileOnlyWhileNothingChanged) {
  TempDir dir;
  HostFileSystem fs([&dir](char) { return dir.Path(); });
  const std::string path = dir / "IN.GED";
  WriteFile(path, "0 HEAD\r\n");
  const auto when = std::filesystem::last_write_time(path);
  const FileStamp first = StampOf(fs, "A:IN.GED");
  EXPECT_TRUE(first.known);
  EXPECT_EQ(first.size, 8);
  EXPECT_TRUE(StampOf(fs, "A:in.ged").SameFileAs(first));  // found in another case: the same file

  // The same size, a new modification time.
  WriteFile(path, "0 HEAD\n\r");
  std::filesystem::last_write_time(path, when + std::chrono::seconds(1));
  EXPECT_FALSE(StampOf(fs, "A:IN.GED").SameFileAs(first));
  // The old modification time back, another size.
  WriteFile(path, "0 HEAD\r\n1");
  std::filesystem::last_write_time(path, when);
  EXPECT_FALSE(StampOf(fs, "A:IN.GED").SameFileAs(first));
  // Another file renamed over the name, with the old size and time.
  WriteFile(dir / "NEW.GED", "0 HEAD\r\n");
  std::filesystem::last_write_time(dir / "NEW.GED", when);
  std::filesystem::rename(dir / "NEW.GED", path);
  EXPECT_FALSE(StampOf(fs, "A:IN.GED").SameFileAs(first));

  // A stamp that is not known matches nothing, not even itself.
  FileStamp unknown;
  unknown.size = 8;
  EXPECT_FALSE(unknown.SameFileAs(unknown));
}

}  // namespace
}  // namespace talmo
