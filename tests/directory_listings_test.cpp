#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/directory_listings.h"
#include "platform/dos_path.h"
#include "platform/host_file_system.h"
#include "platform/io_result.h"
#include "test_support.h"

namespace talmo {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Sets the modification time of `dir` to `days` days after 2000-01-01: a
// folder last changed long ago, as an output folder usually is, or a change
// by another program at a time of its own, so the tests do not depend on
// the file system's clock moving on between two changes.
void MakeOld(const std::string& dir, int days = 0) {
  const timespec when{946684800 + days * 86400, 0};
  const timespec old[2] = {when, when};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), old, 0), 0);
}

class KeptListings : public testing::Test {
 protected:
  void SetUp() override {
    mkdir((dir / "Out").c_str(), 0755);
    WriteFile(dir / "Out/smith.dbf", "old smith");
    WriteFile(dir / "Out/both.txt", "lower");
    WriteFile(dir / "Out/BOTH.TXT", "upper");
    MakeOld(dir / "Out");
    MakeOld(dir.Path());
  }

  // Creates `name` through the file system and writes `text` into it.
  void Put(const std::string& name, const std::string& text) {
    FileHandle handle = -1;
    ASSERT_EQ(fs.Create(name, handle), kIoOk) << name;
    ASSERT_EQ(fs.Write(handle, text.data(), text.size()), kIoOk);
    ASSERT_EQ(fs.Close(handle), kIoOk);
  }

  TempDir dir;
  HostFileSystem fs{[this](char) { return dir.Path(); }};
};

TEST_F(KeptListings, MeanTheSameAsListingTheDirectoryEachTime) {
  DirectoryListings listings;
  for (const char* name : {"Out/SMITH.DBF", "Out/Smith.Dbf", "Out/smith.dbf", "Out/both.txt", "Out/BOTH.TXT",
                           "Out/Both.Txt", "Out/NEW.DBF", "OUT", "out/SMITH.DBF", "NODIR/X", "out/", "Out//Smith.Dbf",
                           "./Out/../Out/SMITH.DBF", "Out/.."}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(MatchExistingCase(dir / name, listings), MatchExistingCase(dir / name));
  }
}

TEST_F(KeptListings, ADirectoryTooLargeToKeepIsReadForEveryLookup) {
  DirectoryListings listings(2);  // "Out" holds five entries with "." and ".."
  for (const char* name : {"Out/SMITH.DBF", "Out/Both.Txt", "Out/NEW.DBF", "out/smith.DBF"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(MatchExistingCase(dir / name, listings), MatchExistingCase(dir / name));
  }
  const int reads = listings.ListingsMade();
  EXPECT_EQ(MatchExistingCase(dir / "Out/Smith.Dbf", listings), dir / "Out/smith.dbf");
  EXPECT_EQ(listings.ListingsMade(), reads + 1);
}

TEST_F(KeptListings, ANameInAnotherCaseIsReusedAndANewOneKeptAsGiven) {
  Put("A:OUT\\SMITH.DBF", "new smith");
  Put("A:OUT\\Jones.Dbf", "jones");
  Put("A:OUT\\JONES.DBF", "jones again");  // made by this run, found in another case
  EXPECT_EQ(test::NamesIn(dir / "Out"), (std::vector<std::string>{"BOTH.TXT", "Jones.Dbf", "both.txt", "smith.dbf"}));
  EXPECT_EQ(ReadFile(dir / "Out/smith.dbf"), "new smith");
  EXPECT_EQ(ReadFile(dir / "Out/Jones.Dbf"), "jones again");
}

TEST_F(KeptListings, EachDirectoryIsListedOnceWhateverThisRunCreatesInIt) {
  for (int i = 0; i < 200; ++i) Put("A:OUT\\F" + std::to_string(i) + ".DBF", "x");
  for (int i = 0; i < 200; ++i) Put("A:out\\f" + std::to_string(i) + ".dbf", "y");  // all found again
  EXPECT_EQ(test::NamesIn(dir / "Out").size(), 203u);
  EXPECT_EQ(ReadFile(dir / "Out/F7.DBF"), "y");
  // The drive's folder for "OUT", and "Out" for the new names.
  EXPECT_EQ(fs.Listings().ListingsMade(), 2);
}

TEST_F(KeptListings, ChangesByAnotherProgramAreSeenAtTheNextLookup) {
  Put("A:OUT\\FIRST.DBF", "x");  // lists Out
  WriteFile(dir / "Out/Other.Txt", "theirs");
  MakeOld(dir / "Out", 1);
  Put("A:OUT\\OTHER.TXT", "ours");
  EXPECT_EQ(ReadFile(dir / "Out/Other.Txt"), "ours");
  EXPECT_FALSE(test::FileExists(dir / "Out/OTHER.TXT"));

  // A name that was there in another case and has gone: the new file gets
  // the name as given.
  ASSERT_EQ(std::remove((dir / "Out/smith.dbf").c_str()), 0);
  MakeOld(dir / "Out", 2);
  Put("A:OUT\\SMITH.DBF", "new");
  EXPECT_EQ(ReadFile(dir / "Out/SMITH.DBF"), "new");
  EXPECT_FALSE(test::FileExists(dir / "Out/smith.dbf"));
}

TEST_F(KeptListings, ADirectoryReplacedUnderTheSameNameIsListedAgain) {
  Put("A:OUT\\FIRST.DBF", "x");
  ASSERT_EQ(rename((dir / "Out").c_str(), (dir / "Gone").c_str()), 0);
  mkdir((dir / "Out").c_str(), 0755);
  WriteFile(dir / "Out/Fresh.Dbf", "");
  // Same modification time as the old one: only its identity tells them apart.
  struct stat gone {};
  ASSERT_EQ(stat((dir / "Gone").c_str(), &gone), 0);
  const timespec same[2] = {gone.st_mtim, gone.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir / "Out").c_str(), same, 0), 0);
  Put("A:OUT\\FRESH.DBF", "found");
  EXPECT_EQ(ReadFile(dir / "Out/Fresh.Dbf"), "found");
  Put("A:OUT\\FIRST.DBF", "new");  // the old listing's FIRST.DBF is not here
  EXPECT_EQ(test::NamesIn(dir / "Out"), (std::vector<std::string>{"FIRST.DBF", "Fresh.Dbf"}));
}

}  // namespace
}  // namespace talmo
