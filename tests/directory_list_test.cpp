#include "ui/directory_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/host_file_system.h"
#include "screen_rows.h"
#include "test_support.h"
#include "tests/support/memory_file_system.h"

namespace talmo {
namespace {

using test::Row;
using test::SnapshotKeys;

// The entry texts on the screen, top row first, up to the first empty row.
std::vector<std::string> Listed(const CellScreen& screen) {
  std::vector<std::string> names;
  for (int row = 5; row <= 20; ++row) {
    std::string text = Row(screen, row, 5, 75);
    text.erase(text.find_last_not_of(' ') + 1);
    if (text.empty()) break;
    names.push_back(text);
  }
  return names;
}

class DirectoryListMemory : public testing::Test {
 protected:
  DirectoryListMemory() : keys(screen), list(screen, keys, palette, files) {
    files.SetFile("A:\\GEN\\SMITH.GED", "x");
    files.SetFile("A:\\GEN\\JONES.GED", "x");
    files.SetFile("A:\\GEN\\NOTES.TXT", "x");
    files.SetFile("A:\\GEN\\OLD\\X.GED", "x");
    files.MakeDirectory("A:\\GEN\\OLD\\DEEP");
    files.MakeDirectory("A:\\GEN\\ZETA");
    files.MakeDirectory("A:\\GEN\\ALPHA.GED");  // a directory that matches the pattern
    files.SetFile("A:\\ROOT.GED", "x");
    test::FillPattern(screen);
    before = screen;
  }
  void Press(std::initializer_list<std::uint16_t> presses) {
    for (std::uint16_t key : presses) keys.Script().Push(key);
  }

  CellScreen screen;
  CellScreen before;
  SnapshotKeys keys;
  Palette palette;
  MemoryFileSystem files;
  DirectoryList list;
  std::string chosen = "unchanged";
};

TEST_F(DirectoryListMemory, ListsParentDirectoriesThenMatchingFilesUnderItsHeader) {
  list.SetHeader(" A:\\GEN\\*.GED ");
  Press({kKeyEsc});
  EXPECT_FALSE(list.Choose("A:\\GEN\\*.GED", chosen));
  EXPECT_EQ(chosen, "unchanged");
  ASSERT_EQ(keys.Snapshots().size(), 1u);
  const CellScreen& shown = keys.Snapshots()[0];
  EXPECT_EQ(Listed(shown),
            (std::vector<std::string>{"..\\", "ALPHA.GED\\", "OLD\\", "ZETA\\", "JONES.GED", "SMITH.GED"}));
  EXPECT_EQ(Row(shown, 4, 4, 4), "┌");
  EXPECT_EQ(Row(shown, 4, 76, 76), "┐");
  EXPECT_EQ(Row(shown, 21, 4, 4), "└");
  EXPECT_EQ(Row(shown, 4, 33, 46), " A:\\GEN\\*.GED ");
  EXPECT_TRUE(test::RowHasAttr(shown, 5, 5, 75, palette.Attr(Role::kHighlight)));
  EXPECT_TRUE(test::SameCells(screen, before));
}

TEST_F(DirectoryListMemory, EnteringASubdirectoryListsItWithTheSamePatternAndAFileIsReturnedInFull) {
  Press({kKeyDown, kKeyDown, kKeyEnter, kKeyEnd, kKeyEnter});
  EXPECT_TRUE(list.Choose("A:\\GEN\\*.GED", chosen));
  EXPECT_EQ(chosen, "A:\\GEN\\OLD\\X.GED");
  ASSERT_EQ(keys.Snapshots().size(), 5u);
  EXPECT_EQ(Listed(keys.Snapshots()[3]), (std::vector<std::string>{"..\\", "DEEP\\", "X.GED"}));
  EXPECT_TRUE(test::SameCells(screen, before));
}

TEST_F(DirectoryListMemory, DotDotGoesUpAndTheRootHasNone) {
  Press({kKeyEnter, kKeyEsc});
  EXPECT_FALSE(list.Choose("A:\\GEN\\*.GED", chosen));
  ASSERT_EQ(keys.Snapshots().size(), 2u);
  EXPECT_EQ(Listed(keys.Snapshots()[1]), (std::vector<std::string>{"GEN\\", "ROOT.GED"}));

  keys.Snapshots().clear();
  Press({kKeyEsc});
  list.Choose("A:*.GED", chosen);
  EXPECT_EQ(Listed(keys.Snapshots()[0]), (std::vector<std::string>{"GEN\\", "ROOT.GED"}));
}

TEST_F(DirectoryListMemory, ALetterMovesToTheNextEntryBeginningWithItWithoutClosing) {
  Press({'s', kKeyEnter});
  EXPECT_TRUE(list.Choose("A:\\GEN\\*.GED", chosen));
  EXPECT_EQ(chosen, "A:\\GEN\\SMITH.GED");
  // A drive's current directory is named as the mask names it.
  Press({'r', kKeyEnter});
  EXPECT_TRUE(list.Choose("A:*.GED", chosen));
  EXPECT_EQ(chosen, "A:ROOT.GED");
}

TEST_F(DirectoryListMemory, AMissingPathIsToldInAMessageThatAnyKeyCloses) {
  Press({'x', kKeyDown});
  EXPECT_FALSE(list.Choose("A:\\NOWHERE\\*.GED", chosen));
  EXPECT_EQ(chosen, "unchanged");
  EXPECT_EQ(keys.Script().Remaining(), 1u);
  ASSERT_EQ(keys.Snapshots().size(), 1u);
  const std::string text = "Path not found: A:\\NOWHERE\\";
  EXPECT_NE(Row(keys.Snapshots()[0], 12).find("│ " + text + " │"), std::string::npos);
  EXPECT_TRUE(test::SameCells(screen, before));
  // A file named as a directory is no directory either.
  EXPECT_FALSE(list.Choose("A:\\ROOT.GED\\*.GED", chosen));
}

TEST_F(DirectoryListMemory, WithNoTerminalItClosesAtOnce) {
  NoKeys none;
  DirectoryList headless(screen, none, palette, files);
  EXPECT_FALSE(headless.Choose("A:\\GEN\\*.GED", chosen));
  EXPECT_FALSE(headless.Choose("A:\\NOWHERE\\*.GED", chosen));
  EXPECT_TRUE(test::SameCells(screen, before));
}

class DirectoryListHost : public testing::Test {
 protected:
  DirectoryListHost() : files([this](char) { return dir.Path(); }), keys(screen), list(screen, keys, palette, files) {
    test::WriteFile(dir / "b.ged", "x");
    test::WriteFile(dir / "A.GED", "x");
    test::WriteFile(dir / "c.GED", "x");
    test::WriteFile(dir / "readme.txt", "x");
    mkdir((dir / "sub").c_str(), 0755);
    mkdir((dir / "Alpha").c_str(), 0755);
    test::WriteFile(dir / "sub/deep.ged", "x");
  }

  test::TempDir dir;
  HostFileSystem files;
  CellScreen screen;
  SnapshotKeys keys;
  Palette palette;
  DirectoryList list;
  std::string chosen;
};

TEST_F(DirectoryListHost, SortsAsAUserExpectsAndBrowsesDownAndUp) {
  // Into sub, back up, into sub again, pick deep.ged.
  for (std::uint16_t key : {kKeyDown, kKeyEnter, kKeyEnter, kKeyDown, kKeyEnter, kKeyDown, kKeyEnter})
    keys.Script().Push(key);
  EXPECT_TRUE(list.Choose("C:\\*.GED", chosen));
  EXPECT_EQ(chosen, "C:\\sub\\deep.ged");
  ASSERT_EQ(keys.Snapshots().size(), 7u);
  const std::vector<std::string> top = {"Alpha\\", "sub\\", "A.GED", "b.ged", "c.GED"};
  EXPECT_EQ(Listed(keys.Snapshots()[0]), top);
  EXPECT_EQ(Listed(keys.Snapshots()[2]), (std::vector<std::string>{"..\\", "deep.ged"}));
  EXPECT_EQ(Listed(keys.Snapshots()[3]), top);
}

TEST_F(DirectoryListHost, AClickPicksAFileAndAMissingPathGivesAMessage) {
  keys.Script().PushMouse({MouseEvent::Kind::kPress, 8, 10});  // b.ged
  EXPECT_TRUE(list.Choose("C:\\*.GED", chosen));
  EXPECT_EQ(chosen, "C:\\b.ged");

  keys.Snapshots().clear();
  keys.Script().Push(kKeyEnter);
  EXPECT_FALSE(list.Choose("C:\\nope\\*.GED", chosen));
  ASSERT_EQ(keys.Snapshots().size(), 1u);
  EXPECT_NE(Row(keys.Snapshots()[0], 12).find("Path not found: C:\\nope\\"), std::string::npos);
}

}  // namespace
}  // namespace talmo
