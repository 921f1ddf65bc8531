#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_rows.h"

namespace talmo {
namespace {

using test::Row;

TEST(MessageBox, CentresOneFramedLineUntilAKeyOrClickAndRestoresTheScreen) {
  CellScreen screen;
  test::FillPattern(screen);
  const CellScreen before = screen;
  test::SnapshotKeys keys(screen);
  keys.Script().PushMouse({MouseEvent::Kind::kRelease, 12, 40});  // the end of an earlier click
  keys.Script().PushMouse({MouseEvent::Kind::kPress, 1, 1});
  keys.Script().Push(kKeyDown);
  Palette palette;
  ShowMessage(screen, keys, palette, "Path not found: C:\\GEN\\");  // 23 characters
  EXPECT_EQ(keys.Script().Remaining(), 1u);
  ASSERT_EQ(keys.Snapshots().size(), 2u);
  const CellScreen& shown = keys.Snapshots()[0];
  EXPECT_EQ(Row(shown, 11, 27, 53), "┌─────────────────────────┐");
  EXPECT_EQ(Row(shown, 12, 27, 53), "│ Path not found: C:\\GEN\\ │");
  EXPECT_EQ(Row(shown, 13, 27, 53), "└─────────────────────────┘");
  EXPECT_TRUE(test::RowHasAttr(shown, 14, 29, 55, palette.Attr(Role::kShadow)));
  EXPECT_TRUE(test::SameCells(screen, before));
}

TEST(MessageBox, ALongTextIsCutToFitTheScreenAndNoTerminalShowsNothing) {
  CellScreen screen;
  test::FillPattern(screen);
  const CellScreen before = screen;
  test::SnapshotKeys keys(screen);
  keys.Script().Push(kKeyEnter);
  Palette palette;
  ShowMessage(screen, keys, palette, std::string(100, 'x'));
  ASSERT_EQ(keys.Snapshots().size(), 1u);
  // The frame takes columns 1 to 78, leaving the shadow its two columns.
  EXPECT_EQ(Row(keys.Snapshots()[0], 12, 1, 78), "│ " + std::string(74, 'x') + " │");

  NoKeys none;
  ShowMessage(screen, none, palette, "Nobody reads this");
  EXPECT_TRUE(test::SameCells(screen, before));
}

TEST(MessageBox, SeveralLinesUnderAHeaderAreCentredOnRow12) {
  CellScreen screen;
  test::FillPattern(screen);
  const CellScreen before = screen;
  test::SnapshotKeys keys(screen);
  keys.Script().Push(kKeyEnter);
  Palette palette;
  const std::vector<std::string> lines = {"Cannot create A:\\NOWHERE\\SMITH.DBF", "(/tmp/x/NOWHERE/SMITH.DBF)"};
  ShowMessageLines(screen, keys, palette, " Path not found ", lines);
  ASSERT_EQ(keys.Snapshots().size(), 1u);
  const CellScreen& shown = keys.Snapshots()[0];
  const std::string dashes = "──────────";
  EXPECT_EQ(Row(shown, 11, 21, 58), "┌" + dashes + " Path not found " + dashes + "┐");
  EXPECT_EQ(Row(shown, 12, 21, 58), "│ Cannot create A:\\NOWHERE\\SMITH.DBF │");
  EXPECT_EQ(Row(shown, 13, 21, 58), "│ (/tmp/x/NOWHERE/SMITH.DBF)         │");
  EXPECT_EQ(Row(shown, 14, 21, 21), "└");
  EXPECT_TRUE(test::SameCells(screen, before));

  // As many lines as the screen has room for, from row 3 to row 22.
  std::vector<std::string> many;
  for (int i = 1; i <= 25; ++i) many.push_back("line " + std::to_string(i));
  keys.Script().Push(kKeyEnter);
  ShowMessageLines(screen, keys, palette, " Many ", many);
  ASSERT_EQ(keys.Snapshots().size(), 2u);
  EXPECT_EQ(Row(keys.Snapshots()[1], 2, 35, 35), "┌");
  EXPECT_EQ(Row(keys.Snapshots()[1], 3, 36, 44), " line 1  ");
  EXPECT_EQ(Row(keys.Snapshots()[1], 22, 36, 44), " line 20 ");
  EXPECT_EQ(Row(keys.Snapshots()[1], 23, 35, 35), "└");
}

}  // namespace
}  // namespace talmo
