#include "ui/pick_list.h"

#include <gtest/gtest.h>

#include <string>

#include "screen_rows.h"

namespace talmo {
namespace {

using test::Row;

// Ten entries in a window four rows high, each drawn 8 wide in 10 columns.
class PickListTest : public testing::Test {
 protected:
  PickListTest()
      : list(
            screen, palette, Rect{5, 11, 8, 20}, 10, [](int i) { return "ITEM " + std::to_string(i); }, 8) {
    test::FillPattern(screen);
    before = screen;
    list.Show();
  }
  // The entries shown, one text per interior row.
  std::vector<std::string> Shown() const {
    std::vector<std::string> rows;
    for (int row = 5; row <= 8; ++row) rows.push_back(Row(screen, row, 11, 20));
    return rows;
  }
  int HighlightedRow() const {
    for (int row = 5; row <= 8; ++row)
      if (screen.At(row, 11).attr == palette.Attr(Role::kHighlight)) return row;
    return 0;
  }

  CellScreen screen;
  CellScreen before;
  Palette palette;
  PickList list;
};

TEST_F(PickListTest, DrawsEntriesPaddedToTheirWidthWithTheHighlightOnTheFirst) {
  EXPECT_EQ(Shown(), (std::vector<std::string>{"ITEM 0    ", "ITEM 1    ", "ITEM 2    ", "ITEM 3    "}));
  EXPECT_TRUE(test::RowHasAttr(screen, 5, 11, 18, palette.Attr(Role::kHighlight)));
  EXPECT_TRUE(test::RowHasAttr(screen, 5, 19, 20, palette.Attr(Role::kInterior)));
  EXPECT_TRUE(test::RowHasAttr(screen, 6, 11, 20, palette.Attr(Role::kInterior)));
}

TEST_F(PickListTest, MovingPastTheInteriorScrollsAndTheEndsStop) {
  struct Step {
    std::uint16_t key;
    int highlighted, top;
  };
  const Step steps[] = {
      {kKeyUp, 0, 0},    {kKeyDown, 1, 0},     {kKeyCtrlX, 2, 0}, {kKeyDown, 3, 0}, {kKeyDown, 4, 1},
      {kKeyCtrlE, 3, 1}, {kKeyPageDown, 7, 4}, {kKeyCtrlC, 9, 6}, {kKeyDown, 9, 6}, {kKeyPageUp, 5, 5},
      {kKeyCtrlR, 1, 1}, {kKeyEnd, 9, 6},      {kKeyHome, 0, 0},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(list.HandleKey(s.key), PickStep::kHandled);
    EXPECT_EQ(list.Highlighted(), s.highlighted) << "key " << s.key;
    EXPECT_EQ(list.Top(), s.top) << "key " << s.key;
  }
  list.HandleKey(kKeyEnd);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"ITEM 6    ", "ITEM 7    ", "ITEM 8    ", "ITEM 9    "}));
  EXPECT_EQ(HighlightedRow(), 8);
}

TEST_F(PickListTest, EnterPicksAndEscClosesOnTheHighlightedEntrySayingSo) {
  ScriptedKeys keys;
  keys.Push(kKeyDown);
  keys.Push(kKeyEnter);
  PickResult picked = list.Run(keys);
  EXPECT_EQ(picked.index, 1);
  EXPECT_EQ(picked.closed_by, PickClose::kEnter);

  keys.Push(kKeyDown);
  keys.Push(kKeyEsc);
  picked = list.Run(keys);
  EXPECT_EQ(picked.index, 2);
  EXPECT_EQ(picked.closed_by, PickClose::kEscape);
  EXPECT_EQ(list.HandleKey(kKeyF4), PickStep::kIgnored);
}

TEST_F(PickListTest, AClickPicksTheEntryUnderItAndTheWheelMovesTheHighlight) {
  list.HandleKey(kKeyEnd);  // entries 6 to 9 shown
  EXPECT_EQ(list.HandleKey(kKeyMouse, {MouseEvent::Kind::kWheelUp, 1, 1}), PickStep::kHandled);
  EXPECT_EQ(list.Highlighted(), 8);
  EXPECT_EQ(list.HandleKey(kKeyMouse, {MouseEvent::Kind::kWheelDown, 1, 1}), PickStep::kHandled);
  EXPECT_EQ(list.Highlighted(), 9);
  // The frame, beyond the interior, and releases do nothing.
  EXPECT_EQ(list.HandleKey(kKeyMouse, {MouseEvent::Kind::kPress, 4, 15}), PickStep::kIgnored);
  EXPECT_EQ(list.HandleKey(kKeyMouse, {MouseEvent::Kind::kPress, 6, 21}), PickStep::kIgnored);
  EXPECT_EQ(list.HandleKey(kKeyMouse, {MouseEvent::Kind::kRelease, 6, 15}), PickStep::kIgnored);
  EXPECT_EQ(list.Highlighted(), 9);
  EXPECT_EQ(list.HandleKey(kKeyMouse, {MouseEvent::Kind::kPress, 6, 20}), PickStep::kClosed);
  EXPECT_EQ(list.Result().index, 7);
  EXPECT_EQ(list.Result().closed_by, PickClose::kClick);
}

TEST_F(PickListTest, TheLetterHookSeesPrintableCharactersAndMayMoveOrClose) {
  std::vector<std::uint8_t> asked;
  list.SetLetterHook([&](std::uint8_t ch, int highlighted) -> std::optional<LetterAnswer> {
    asked.push_back(ch);
    if (ch == 'm') return LetterAnswer{highlighted + 5, false};
    if (ch == 'c') return LetterAnswer{3, true};
    if (ch == 'z') return LetterAnswer{10, true};  // beyond the list
    return std::nullopt;
  });
  EXPECT_EQ(list.HandleKey(kKeyCtrlV), PickStep::kIgnored);  // a control character
  EXPECT_EQ(list.HandleKey('m'), PickStep::kHandled);
  EXPECT_EQ(list.Highlighted(), 5);
  EXPECT_EQ(list.HandleKey('z'), PickStep::kIgnored);
  EXPECT_EQ(list.HandleKey('q'), PickStep::kIgnored);
  EXPECT_EQ(list.Highlighted(), 5);
  EXPECT_EQ(list.HandleKey(0x2E63), PickStep::kClosed);  // 'c' with its scan code
  EXPECT_EQ(list.Result().index, 3);
  EXPECT_EQ(list.Result().closed_by, PickClose::kLetter);
  EXPECT_EQ(asked, (std::vector<std::uint8_t>{'m', 'z', 'q', 'c'}));
}

TEST_F(PickListTest, ErasingRestoresTheScreenAndNoTerminalClosesAtOnce) {
  NoKeys none;
  list.SetHighlight(4);
  PickResult picked = list.Run(none);
  EXPECT_EQ(picked.index, 4);
  EXPECT_EQ(picked.closed_by, PickClose::kEscape);
  list.Erase();
  EXPECT_TRUE(test::SameCells(screen, before));
}

TEST(PickListEmpty, HasNothingToPickButEscStillCloses) {
  CellScreen screen;
  Palette palette;
  PickList list(screen, palette, Rect{5, 5, 8, 20}, 0, [](int) { return std::string("never"); });
  list.Show();
  EXPECT_EQ(list.HandleKey(kKeyEnter), PickStep::kIgnored);
  EXPECT_EQ(list.HandleKey(kKeyDown), PickStep::kIgnored);
  EXPECT_EQ(list.HandleKey(kKeyMouse, {MouseEvent::Kind::kPress, 5, 6}), PickStep::kIgnored);
  EXPECT_EQ(list.HandleKey(kKeyEsc), PickStep::kClosed);
  EXPECT_EQ(list.Result().index, -1);
}

}  // namespace
}  // namespace talmo
