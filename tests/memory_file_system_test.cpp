#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/io_result.h"
#include "tests/support/memory_file_system.h"

// The disk in memory that the fault, hostile-input and fuzz runs stand on
// must answer as a DOS disk does, or what they show says nothing.
namespace talmo {
namespace {

TEST(MemoryFileSystem, NamesAreDosNames) {
  EXPECT_EQ(MemoryFileSystem::Canonical("a:/gen/smith.ged"), "A:\\GEN\\SMITH.GED");
  EXPECT_EQ(MemoryFileSystem::Canonical("SMITH.GED"), "A:\\SMITH.GED");
  EXPECT_EQ(MemoryFileSystem::Canonical("C:x\\.\\y\\..\\z"), "C:\\X\\Z");
  MemoryFileSystem fs;
  fs.SetFile("A:\\GEN\\SMITH.GED", "x");
  EXPECT_TRUE(fs.IsPlainFile("a:gen/smith.ged"));
  EXPECT_FALSE(fs.IsPlainFile("A:\\GEN"));
  EXPECT_EQ(fs.FileIdentity("a:/gen/Smith.ged"), fs.FileIdentity("A:\\GEN\\SMITH.GED"));
  EXPECT_EQ(fs.FileIdentity("A:\\GEN\\OTHER.GED"), "");
}

TEST(MemoryFileSystem, FailuresHaveTheDosCodes) {
  MemoryFileSystem fs;
  fs.SetFile("A:\\GEN\\SMITH.GED", "x");
  FileHandle h = 0;
  EXPECT_EQ(fs.OpenRead("A:\\GEN\\NONE.GED", h), kIoFileNotFound);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(fs.OpenRead("A:\\NODIR\\SMITH.GED", h), kIoPathNotFound);
  EXPECT_EQ(fs.OpenRead("A:\\GEN", h), kIoAccessDenied);
  EXPECT_EQ(fs.Create("A:\\NODIR\\OUT.TXT", h), kIoPathNotFound);
  EXPECT_EQ(fs.Create("A:\\GEN", h), kIoAccessDenied);
  std::size_t got = 9;
  char buffer[4];
  EXPECT_EQ(fs.Read(1234, buffer, sizeof buffer, got), 6);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(fs.Close(1234), 6);
}

TEST(MemoryFileSystem, BytesBehaveAsOnDisk) {
  MemoryFileSystem fs;
  FileHandle out = -1;
  ASSERT_EQ(fs.Create("A:OUT.DBF", out), kIoOk);
  ASSERT_EQ(fs.Write(out, "abcdef", 6), kIoOk);
  ASSERT_EQ(fs.Seek(out, 1), kIoOk);
  ASSERT_EQ(fs.Write(out, "XY", 2), kIoOk);  // replaces, keeps the length
  EXPECT_EQ(*fs.Find("A:OUT.DBF"), "aXYdef");
  ASSERT_EQ(fs.Seek(out, 8), kIoOk);
  ASSERT_EQ(fs.Write(out, "!", 1), kIoOk);  // past the end: the gap is zeros
  EXPECT_EQ(*fs.Find("A:OUT.DBF"), std::string("aXYdef\0\0!", 9));
  std::int64_t size = 0;
  ASSERT_EQ(fs.Size(out, size), kIoOk);
  EXPECT_EQ(size, 9);
  EXPECT_EQ(fs.Close(out), kIoOk);
  EXPECT_EQ(fs.OpenHandles(), 0u);

  // Reads come in pieces no larger than the chunk; 0 bytes at the end.
  fs.SetReadChunk(4);
  FileHandle in = -1;
  ASSERT_EQ(fs.OpenRead("A:OUT.DBF", in), kIoOk);
  std::vector<std::size_t> pieces;
  char buffer[100];
  for (std::size_t got = 1; got != 0;) {
    ASSERT_EQ(fs.Read(in, buffer, sizeof buffer, got), kIoOk);
    pieces.push_back(got);
  }
  EXPECT_EQ(pieces, (std::vector<std::size_t>{4, 4, 1, 0}));
  EXPECT_EQ(fs.Write(in, "x", 1), kIoAccessDenied);

  // Creating an existing file empties it.
  ASSERT_EQ(fs.Create("a:out.dbf", out), kIoOk);
  EXPECT_EQ(*fs.Find("A:OUT.DBF"), "");
}

TEST(MemoryFileSystem, SearchListsOneDirectoryInCreationOrder) {
  MemoryFileSystem fs;
  fs.SetFile("A:\\ZED.GED", "");
  fs.SetFile("A:\\SUB\\INNER.GED", "");
  fs.MakeDirectory("A:\\DIR.GED");
  fs.SetFile("A:\\ABLE.GED", "");
  fs.SetFile("A:\\NOTE.TXT", "");
  fs.SetFile("A:\\C:FOO.GED", "");  // "A:C:FOO.GED" would name drive C
  std::vector<std::string> names;
  std::vector<bool> plain, unfit;
  for (const DirEntry& e : fs.Search("a:*.ged")) {
    names.push_back(e.name);
    plain.push_back(e.plain_file);
    unfit.push_back(e.unfit_name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ZED.GED", "DIR.GED", "ABLE.GED", "C:FOO.GED"}));
  EXPECT_EQ(plain, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(unfit, (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(fs.Search("A:\\SUB\\*.*").size(), 1u);
  EXPECT_TRUE(fs.Search("A:\\NOWHERE\\*.GED").empty());
}

}  // namespace
}  // namespace talmo
