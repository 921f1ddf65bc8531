#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos_path.h"
#include "platform/host_file_system.h"
#include "platform/io_result.h"
#include "test_support.h"

namespace talmo {
namespace {

using test::TempDir;
using test::WriteFile;

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

TEST(HostPathFor, SeparatorsAndDrivePrefixes) {
  DriveMap drives = [](char drive) -> std::string {
    if (drive == 'A') return "/drives/a";
    if (drive == 'B') return "/drives/b/";
    return ".";
  };
  struct Case {
    const char* dos;
    const char* host;
  };
  const Case cases[] = {
      {"A:X.GED", "/drives/a/X.GED"},
      {"A:\\X.GED", "/drives/a/X.GED"},
      {"a:x.ged", "/drives/a/x.ged"},
      {"A:", "/drives/a"},
      {"A:\\", "/drives/a"},
      {"A:\\SUB\\DEEP\\F.TXT", "/drives/a/SUB/DEEP/F.TXT"},
      {"A:/SUB/F", "/drives/a/SUB/F"},
      {"A:SUB/DEEP\\F", "/drives/a/SUB/DEEP/F"},
      {"B:\\F", "/drives/b/F"},
      {"B:", "/drives/b/"},
      {"C:F", "./F"},
      {"c:\\cfg\\my.cfg", "./cfg/my.cfg"},
      {"SUB\\F.GED", "SUB/F.GED"},
      {"\\ROOT\\F", "/ROOT/F"},
      {"/home/me/x.ged", "/home/me/x.ged"},
      {"*.GED", "*.GED"},
      {"1:X", "1:X"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos);
    EXPECT_EQ(HostPathFor(c.dos, drives), c.host);
  }
}

TEST(DriveMapFromEnvironment, TakesTheVariableOrTheCurrentDirectory) {
  setenv("TALMO_DRIVE_Q", "/some/where", 1);
  setenv("TALMO_DRIVE_R", "", 1);
  unsetenv("TALMO_DRIVE_S");
  DriveMap drives = DriveMapFromEnvironment();
  EXPECT_EQ(drives('Q'), "/some/where");
  EXPECT_EQ(drives('R'), ".");
  EXPECT_EQ(drives('S'), ".");
  EXPECT_EQ(HostPathFor("q:\\GEN\\*.GED", drives), "/some/where/GEN/*.GED");
  unsetenv("TALMO_DRIVE_Q");
  unsetenv("TALMO_DRIVE_R");
}

class CaseMatching : public testing::Test {
 protected:
  void SetUp() override {
    mkdir((dir / "Sub").c_str(), 0755);
    mkdir((dir / "Sub/Deeper").c_str(), 0755);
    WriteFile(dir / "Sub/my.cfg", "config");
    WriteFile(dir / "Sub/Deeper/Data.GED", "data");
    WriteFile(dir / "both.txt", "lower");
    WriteFile(dir / "BOTH.TXT", "upper");
  }
  TempDir dir;
  HostFileSystem fs{[this](char) { return dir.Path(); }};
};

TEST_F(CaseMatching, ComponentsFindExistingNamesInAnyCase) {
  struct Case {
    std::string given;
    std::string found;
  };
  const Case cases[] = {
      {dir / "SUB/MY.CFG", dir / "Sub/my.cfg"},
      {dir / "sub/deeper/data.ged", dir / "Sub/Deeper/Data.GED"},
      {dir / "Sub/my.cfg", dir / "Sub/my.cfg"},
      {Upper(dir.Path()) + "/SUB/MY.CFG", dir / "Sub/my.cfg"},  // "/TMP/..." finds "/tmp/..."
      {dir / "BOTH.TXT", dir / "BOTH.TXT"},                     // an exact name is taken as it is
      {dir / "both.txt", dir / "both.txt"},
      {dir / "SUB/NewFile.TXT", dir / "Sub/NewFile.TXT"},  // a new name stays as given
      {dir / "NODIR/X.TXT", dir / "NODIR/X.TXT"},
      {dir / "SUB/", dir / "Sub/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(MatchExistingCase(c.given), c.found);
  }
}

TEST_F(CaseMatching, OpenFindsTheFileWhateverTheCaseOfItsName) {
  for (const char* name : {"A:SUB\\MY.CFG", "a:sub/my.cfg", "A:\\Sub\\My.Cfg"}) {
    SCOPED_TRACE(name);
    FileHandle handle = -1;
    ASSERT_EQ(fs.OpenRead(name, handle), kIoOk);
    char buffer[16];
    std::size_t got = 0;
    EXPECT_EQ(fs.Read(handle, buffer, sizeof buffer, got), kIoOk);
    EXPECT_EQ(std::string(buffer, got), "config");
    EXPECT_EQ(fs.Close(handle), kIoOk);
    EXPECT_TRUE(fs.IsPlainFile(name));
    EXPECT_EQ(fs.FileIdentity(name), fs.FileIdentity("A:Sub\\my.cfg"));
  }
  EXPECT_FALSE(fs.IsPlainFile("A:SUB"));
  EXPECT_FALSE(fs.IsPlainFile("A:NONE.CFG"));
  EXPECT_EQ(fs.FileIdentity("A:NONE.CFG"), "");
  EXPECT_NE(fs.FileIdentity("A:SUB\\MY.CFG"), fs.FileIdentity("A:SUB\\DEEPER\\DATA.GED"));
  EXPECT_EQ(fs.Resolve("A:"), dir.Path());
}

TEST_F(CaseMatching, CreateKeepsANewNameAsGivenAndReplacesAnExistingOne) {
  FileHandle handle = -1;
  ASSERT_EQ(fs.Create("A:SUB\\NewFile.Txt", handle), kIoOk);
  EXPECT_EQ(fs.Write(handle, "new", 3), kIoOk);
  EXPECT_EQ(fs.Close(handle), kIoOk);
  ASSERT_EQ(fs.Create("A:SUB\\MY.CFG", handle), kIoOk);
  EXPECT_EQ(fs.Write(handle, "replaced", 8), kIoOk);
  EXPECT_EQ(fs.Close(handle), kIoOk);
  EXPECT_EQ(test::NamesIn(dir / "Sub"), (std::vector<std::string>{"Deeper", "NewFile.Txt", "my.cfg"}));
  EXPECT_EQ(test::ReadFile(dir / "Sub/my.cfg"), "replaced");
  EXPECT_EQ(test::ReadFile(dir / "Sub/NewFile.Txt"), "new");
}

TEST(WildcardMatch, AsOnDosWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.GED", "SMITH.GED", true},
      {"*.GED", "smith.ged", true},
      {"*.ged", "Smith.Ged", true},
      {"*.GED", "a.long.file.name.GED", true},
      {"*.GED", "SMITH.GEDX", false},
      {"*.GED", "SMITH.GE", false},
      {"*.GED", "GED", false},
      {"*.GED", ".GED", true},
      {"SMITH.*", "SMITH.GED", true},
      {"SMITH.*", "SMITH", true},  // "NAME.*" also finds the name without extension
      {"SMITH.*", "SMITHY.GED", false},
      {"S?ITH.GED", "SMITH.GED", true},
      {"S?ITH.GED", "sMiTh.gEd", true},
      {"S?ITH.GED", "SITH.GED", false},
      {"??", "AB", true},
      {"??", "ABC", false},
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*", "any.thing", true},
      {"*", "", true},
      {"A*B*C", "AxxBxxC", true},
      {"A*B*C", "AxxBxx", false},
      {"A*B*C", "ABC", true},
      {"*X", "abx", true},
      {"*X", "abxy", false},
      {"SMITH.GED", "smith.ged", true},
      {"SMITH.GED", "SMITH.GEDX", false},
      {"LONG?NAME*.TXT", "Long-Name of a file.txt", true},
      // A "?" before the dot or at the end may also match nothing, as on DOS.
      {"SMITH?.GED", "SMITH.GED", true},
      {"SMITH?.GED", "SMITH1.GED", true},
      {"SMITH?.GED", "SMITH12.GED", false},
      {"SMITH.G??", "SMITH.G", true},
      {"??", "A", true},
      {"*.", "README", true},
      {"*.", "README.TXT", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.pattern << "' on '" << c.name << "'");
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match);
  }
}

class Searching : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"SMITH.GED", "kowalski.ged", "a.long.file.name.Ged", "Notes.txt", "NOEXT"})
      WriteFile(dir / name, "x");
    mkdir((dir / "Sub").c_str(), 0755);
    mkdir((dir / "Dir.GED").c_str(), 0755);
    WriteFile(dir / "Sub/inner.ged", "x");
  }
  // Names and plain-file flags, sorted: the order itself is the directory's.
  std::vector<std::string> Found(const char* mask) {
    std::vector<std::string> found;
    for (const DirEntry& e : fs.Search(mask)) found.push_back(e.name + (e.plain_file ? "" : "/"));
    std::sort(found.begin(), found.end());
    return found;
  }
  TempDir dir;
  HostFileSystem fs{[this](char) { return dir.Path(); }};
};

TEST_F(Searching, FindsTheMatchingEntriesOfTheMasksDirectory) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(Found("A:*.GED"), (Names{"Dir.GED/", "SMITH.GED", "a.long.file.name.Ged", "kowalski.ged"}));
  EXPECT_EQ(Found("a:*.ged"), Found("A:*.GED"));
  EXPECT_EQ(Found("A:*.*"), (Names{"../", "./", "Dir.GED/", "NOEXT", "Notes.txt", "SMITH.GED", "Sub/",
                                   "a.long.file.name.Ged", "kowalski.ged"}));
  EXPECT_EQ(Found("A:S?ITH.GED"), (Names{"SMITH.GED"}));
  EXPECT_EQ(Found("A:NOEXT.*"), (Names{"NOEXT"}));
  EXPECT_EQ(Found("A:SUB\\*.GED"), (Names{"inner.ged"}));
  EXPECT_EQ(Found("A:\\sub/*.GED"), (Names{"inner.ged"}));
  EXPECT_EQ(Found((Upper(dir.Path()) + "\\SUB\\*.GED").c_str()), (Names{"inner.ged"}));
  EXPECT_EQ(Found("A:NODIR\\*.GED"), Names{});
  EXPECT_EQ(Found("A:SUB\\"), Names{});
  EXPECT_EQ(Found("A:*.DBF"), Names{});
}

int Open(HostFileSystem& fs, const char* op, const std::string& name) {
  FileHandle handle = -1;
  int code = std::string(op) == "read" ? fs.OpenRead(name, handle) : fs.Create(name, handle);
  if (handle >= 0) fs.Close(handle);
  return code;
}

TEST(HostFileSystem, HostErrorsBecomeIoResultCodes) {
  TempDir dir;
  WriteFile(dir / "FILE.GED", "x");
  mkdir((dir / "Sub").c_str(), 0755);
  HostFileSystem fs([&dir](char) { return dir.Path(); });
  struct Case {
    const char* op;
    std::string name;
    int code;
  };
  const Case cases[] = {
      {"read", "A:NONE.GED", kIoFileNotFound},
      {"read", "A:SUB\\NONE.GED", kIoFileNotFound},
      {"read", "A:NODIR\\NONE.GED", kIoPathNotFound},
      {"read", "A:NODIR\\DEEPER\\NONE.GED", kIoPathNotFound},
      {"read", "A:FILE.GED\\X.GED", kIoPathNotFound},
      {"read", "A:SUB", kIoAccessDenied},
      {"read", "A:", kIoAccessDenied},
      {"read", "/proc/no-such-file", kIoFileNotFound},
      {"create", "A:NODIR\\X.DBF", kIoPathNotFound},
      {"create", "A:FILE.GED\\X.DBF", kIoPathNotFound},
      {"create", "A:SUB", kIoAccessDenied},
      {"create", "A:SUB\\", kIoAccessDenied},
      // Kernel file systems take no files, not even from root.
      {"create", "/proc/TALMO.DBF", kIoWriteProtected},
      {"create", "\\PROC\\TALMO.DBF", kIoWriteProtected},
      {"create", "/sys/TALMO.DBF", kIoWriteProtected},
      {"create", "/proc/version", kIoWriteProtected},
      {"create", "A:NEW.DBF", kIoOk},
      {"read", "A:FILE.GED", kIoOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.op << " " << c.name);
    EXPECT_EQ(Open(fs, c.op, c.name), c.code);
  }
}

TEST(HostFileSystem, FullDiskIsAWriteError) {
  TempDir dir;
  HostFileSystem fs([&dir](char) { return dir.Path(); });
  test::FileSizeLimit full(4);
  FileHandle handle = -1;
  ASSERT_EQ(fs.Create("A:FULL.TXT", handle), kIoOk);
  // Four bytes are taken, the rest is refused.
  EXPECT_EQ(fs.Write(handle, "0123456789", 10), kIoWriteError);
  fs.Close(handle);
}

// A read-only mount, made in a private mount namespace of a child process
// so that nothing outside it ever sees the mount.
TEST(HostFileSystem, ReadOnlyFileSystemIsWriteProtected) {
  TempDir dir;
  mkdir((dir / "ro").c_str(), 0755);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(200);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(201);
    if (mount("talmo-ro", (dir / "ro").c_str(), "tmpfs", MS_RDONLY, nullptr) != 0) _exit(202);
    HostFileSystem fs([&dir](char) { return dir / "ro"; });
    FileHandle handle = -1;
    _exit(fs.Create("A:OUT.DBF", handle));
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) >= 200)
    GTEST_SKIP() << "no private read-only mount here (step " << WEXITSTATUS(status) << ")";
  EXPECT_EQ(WEXITSTATUS(status), kIoWriteProtected);
}

TEST(HostFileSystem, ProgramFileNameIsTheRunningProgram) {
  HostFileSystem fs([](char) { return std::string("."); });
  std::string name = fs.ProgramFileName();
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(name.front(), '/');
  EXPECT_TRUE(fs.IsPlainFile(name));
}

}  // namespace
}  // namespace talmo
