#include <gtest/gtest.h>

#include <string>

#include "platform/cell_screen.h"
#include "platform/key_source.h"
#include "screen_snapshots.h"
#include "ui/line_prompt.h"
#include "ui/message_box.h"
#include "ui/palette.h"

namespace talmo {
namespace {

using test::ScreenText;

struct Prompt {
  CellScreen screen;
  test::SnapshotKeys keys{screen};
  Palette palette;
  std::string text = "A:\\TALMO.CFG";
  bool Ask(std::size_t max_length = 90) {
    return AskLine(screen, keys, palette, {{12, 5, 12, 75}, " Head ", max_length}, text);
  }
};

TEST(LinePromptTest, EnterTakesTheEditedTextAndEscKeepsTheOld) {
  Prompt p;
  p.keys.Push(kKeyBackspace);
  p.keys.Push('G');
  p.keys.Push(kKeyEnter);
  EXPECT_TRUE(p.Ask());
  EXPECT_EQ(p.text, "A:\\TALMO.CFG");
  EXPECT_EQ(ScreenText(p.keys.Snapshots().front(), 11, 37, 42), " Head ");
  EXPECT_EQ(p.keys.Snapshots().front().CursorState(), (CellScreen::Cursor{true, 12, 17}));

  p.keys.Type("B:\\X.CFG");
  p.keys.Push(kKeyEsc);
  EXPECT_FALSE(p.Ask());
  EXPECT_EQ(p.text, "A:\\TALMO.CFG");
  // Gone without a trace.
  for (int row = 10; row <= 14; ++row) EXPECT_EQ(p.screen.RowText(row), std::string(80, ' '));
  EXPECT_FALSE(p.screen.CursorState().visible);
}

TEST(LinePromptTest, LongTextScrollsWithinTheLineUpToItsMaximum) {
  Prompt p;
  p.keys.Type(std::string(95, 'x'));
  p.keys.Push(kKeyCtrlV);
  p.keys.Push(kKeyTab);
  p.keys.Push(kKeyEnter);
  EXPECT_TRUE(p.Ask());
  EXPECT_EQ(p.text, std::string(90, 'x'));
  const CellScreen& full = p.keys.Snapshots().back();
  EXPECT_EQ(full.CursorState(), (CellScreen::Cursor{true, 12, 75}));
  EXPECT_EQ(ScreenText(full, 12, 5, 75), std::string(70, 'x') + " ");
}

TEST(MessageBoxTest, ShowsTheTextCentredUntilAKeyAndRestoresTheScreen) {
  CellScreen screen;
  screen.PutChars(12, 1, std::string(80, '.'));
  screen.ShowCursorAt(3, 4);
  CellScreen before = screen;
  test::SnapshotKeys keys(screen);
  keys.PushMouse({MouseEvent::Kind::kRelease, 1, 1});  // not an answer
  keys.Push('x');
  ShowMessage(screen, keys, Palette{}, "Enter a number from 1 to 255");
  ASSERT_EQ(keys.Snapshots().size(), 2u);
  EXPECT_EQ(ScreenText(keys.Snapshots()[1], 12, 24, 55), "│ Enter a number from 1 to 255 │");
  EXPECT_FALSE(keys.Snapshots()[1].CursorState().visible);
  for (int row = 1; row <= CellScreen::kRows; ++row) EXPECT_EQ(screen.RowText(row), before.RowText(row));
  EXPECT_EQ(screen.CursorState(), before.CursorState());

  NoKeys nobody;
  ShowMessage(screen, nobody, Palette{}, "never seen");
  EXPECT_EQ(screen.RowText(12), before.RowText(12));
}

}  // namespace
}  // namespace talmo
