#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host_file_system.h"
#include "platform/io_result.h"
#include "test_support.h"

// The host file system where the host is hostile: FIFOs and devices in
// place of files, and files replaced while others read them or while the
// disk fills up.
namespace talmo {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(HostReplaceWhole, ReplacesTheFileAndKeepsItsPermissionsAndLinks) {
  TempDir dir;
  HostFileSystem fs([&dir](char) { return dir.Path(); });
  WriteFile(dir / "REAL.CFG", "old bytes");
  chmod((dir / "REAL.CFG").c_str(), 0640);
  std::filesystem::create_symlink("REAL.CFG", dir / "LINK.CFG");

  EXPECT_EQ(fs.ReplaceWhole("A:NEW.CFG", "new"), kIoOk);
  EXPECT_EQ(ReadFile(dir / "NEW.CFG"), "new");
  EXPECT_EQ(fs.ReplaceWhole("A:link.cfg", "through the link"), kIoOk);
  EXPECT_EQ(ReadFile(dir / "REAL.CFG"), "through the link");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "LINK.CFG"));
  struct stat st {};
  ASSERT_EQ(stat((dir / "REAL.CFG").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(test::NamesIn(dir.Path()), (std::vector<std::string>{"LINK.CFG", "NEW.CFG", "REAL.CFG"}));
}

TEST(HostReplaceWhole, AFailedReplaceLeavesTheOldFileWhole) {
  TempDir dir;
  HostFileSystem fs([&dir](char) { return dir.Path(); });
  WriteFile(dir / "TALMO.CFG", "the old configuration");
  {
    test::FileSizeLimit full(50);
    EXPECT_EQ(fs.ReplaceWhole("A:TALMO.CFG", std::string(133, 'x')), kIoWriteError);
    EXPECT_EQ(fs.ReplaceWhole("A:NEW.CFG", std::string(133, 'x')), kIoWriteError);
  }
  EXPECT_EQ(ReadFile(dir / "TALMO.CFG"), "the old configuration");
  EXPECT_EQ(fs.ReplaceWhole("A:NOSUCH\\TALMO.CFG", "x"), kIoPathNotFound);
  EXPECT_EQ(test::NamesIn(dir.Path()), std::vector<std::string>{"TALMO.CFG"});
}

// Every way the program opens a file by name, on a FIFO nobody holds open
// and on a device: refused at once and left in place (the failure's line
// on standard error names the file).
TEST(HostReplacement, TakesTheOutputsPlaceOnlyWhenKeptWithItsPermissionsAndLinks) {
  TempDir dir;
  HostFileSystem fs([&dir](char) { return dir.Path(); });
  WriteFile(dir / "REAL.TXT", "earlier");
  chmod((dir / "REAL.TXT").c_str(), 0640);
  std::filesystem::create_symlink("REAL.TXT", dir / "LINK.TXT");
  // Abandoned; kept (the names exchanged, the old file removed); kept
  // after a sync (renamed over the old file).
  const struct {
    bool keep;
    bool sync;
  } ends[] = {{false, false}, {true, false}, {true, true}};
  for (const auto [keep, sync] : ends) {
    SCOPED_TRACE(keep ? (sync ? "kept, synced" : "kept") : "abandoned");
    if (keep) WriteFile(dir / "REAL.TXT", "earlier");
    FileHandle handle = -1;
    std::string host_path;
    ASSERT_EQ(fs.CreateReplacement("A:link.txt", handle, true, host_path), kIoOk);
    EXPECT_EQ(std::filesystem::path(host_path).parent_path(), dir.Path());
    EXPECT_TRUE(std::filesystem::path(host_path).filename().string().starts_with(".REAL.TXT.talmo-"));
    ASSERT_EQ(fs.Write(handle, "new", 3), kIoOk);
    EXPECT_EQ(ReadFile(dir / "REAL.TXT"), "earlier");
    EXPECT_EQ(fs.EndReplacement(handle, keep, sync), kIoOk);
    EXPECT_EQ(ReadFile(dir / "REAL.TXT"), keep ? "new" : "earlier");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "LINK.TXT"));
    EXPECT_EQ(test::NamesIn(dir.Path()).size(), 2u) << "a temporary is left";
  }
  struct stat st {};
  ASSERT_EQ(stat((dir / "REAL.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A hidden file of ours for an output, from a run that is gone (killed
// outright), is removed by the next run that makes that output; one of a
// run still going, one for another output and anything not of our naming
// are left.
TEST(HostReplacement, RemovesOnlyLeftoversOfGoneRunsForTheSameOutput) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const std::string gone = std::to_string(child);
  const std::string running = std::to_string(getppid());
  TempDir dir;
  const std::vector<std::string> kept = {
      ".OUT.TXT.talmo-" + running + "-1",  // a run still going
      ".OTHER.TXT.talmo-" + gone + "-1",   // another output
      ".OUT.TXT.new-" + gone + "-1",       // not of our naming
      "OUT.TXT.talmo-" + gone + "-1",      // not hidden
      ".OUT.TXT.talmo-" + gone + "-x",     // no count
  };
  for (const std::string& name : kept) WriteFile(dir / name, "theirs");
  WriteFile(dir / (".OUT.TXT.talmo-" + gone + "-7"), "a killed run's");
  WriteFile(dir / (".OUT.TXT.talmo-" + gone + "-8"), "a killed run's");
  std::filesystem::create_directory(dir / (".OUT.TXT.talmo-" + gone + "-9"));  // no file
  HostFileSystem fs([&dir](char) { return dir.Path(); });
  FileHandle handle = -1;
  std::string host_path;
  ASSERT_EQ(fs.CreateReplacement("A:OUT.TXT", handle, false, host_path), kIoOk);
  ASSERT_EQ(fs.EndReplacement(handle, true, false), kIoOk);
  std::vector<std::string> left = test::NamesIn(dir.Path());
  std::vector<std::string> want = kept;
  want.push_back(".OUT.TXT.talmo-" + gone + "-9");
  want.push_back("OUT.TXT");
  std::sort(left.begin(), left.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(left, want);
}

TEST(HostSpecialFiles, AreRefusedWithoutWaiting) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "PIPE.TXT").c_str(), 0644), 0);
  HostFileSystem fs([&dir](char drive) { return drive == 'D' ? std::string("/dev") : dir.Path(); });
  struct Opening {
    const char* what;
    std::function<int(std::string_view)> open;
  };
  const Opening openings[] = {
      {"create",
       [&](std::string_view name) {
         FileHandle h = -1;
         return fs.Create(name, h);
       }},
      {"open for reading",
       [&](std::string_view name) {
         FileHandle h = -1;
         return fs.OpenRead(name, h);
       }},
      {"replace whole", [&](std::string_view name) { return fs.ReplaceWhole(name, "bytes"); }},
  };
  for (const Opening& o : openings) {
    for (std::string_view name : {"A:PIPE.TXT", "D:NULL"}) {
      SCOPED_TRACE(testing::Message() << o.what << " " << name);
      EXPECT_EQ(o.open(name), kIoAccessDenied);
    }
  }
  struct stat st {};
  ASSERT_EQ(lstat((dir / "PIPE.TXT").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(test::NamesIn(dir.Path()), std::vector<std::string>{"PIPE.TXT"});
}

}  // namespace
}  // namespace talmo
