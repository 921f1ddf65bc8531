#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/cell_screen.h"
#include "platform/key_source.h"
#include "screen_rows.h"
#include "screen_snapshots.h"
#include "tests/support/scripted_keys.h"
#include "ui/form.h"
#include "ui/number_field.h"
#include "ui/palette.h"
#include "ui/pick_field.h"
#include "ui/text_field.h"
#include "ui/yes_no_field.h"

namespace talmo {
namespace {

using test::ScreenText;
using test::ShowsBytes;
using Exit = std::pair<int, std::uint16_t>;

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Three fields, one of each kind, in a window of exactly their rows:
// interior rows 5 to 7, columns 10 to 40; the fields start at column 17.
struct SmallForm {
  CellScreen screen;
  test::SnapshotKeys keys{screen};
  Palette palette;
  std::string name = "OLD";
  bool flag = true;
  std::uint16_t number = 15;
  std::vector<Exit> exits;
  Form form{screen, keys, palette, {5, 10, 7, 40}, FrameStyle::kSingle, 3};

  SmallForm() {
    form.AddText(1, 1, "Name :");
    form.AddField(std::make_unique<TextField>(1, 8, TextField::Options{10, 15, true}, name));
    form.AddText(2, 1, "Flag :");
    form.AddField(std::make_unique<YesNoField>(2, 8, flag));
    form.AddText(3, 1, "Size :");
    form.AddField(std::make_unique<NumberField>(3, 8, NumberField::Options{3, 1, 255}, number));
    form.EndOn(kKeyF4);
    form.SetExitHook([this](int field, std::uint16_t key) { exits.emplace_back(field, key); });
  }
  void Type(const std::string& text) { keys.Type(text); }
  const CellScreen& Last() const { return keys.Snapshots().back(); }
};

TEST(FormTest, DrawsTextsAndFieldsWithTheCursorAfterTheText) {
  SmallForm f;
  f.Type("smith");
  EXPECT_EQ(f.form.Run(), kKeyEsc);
  const CellScreen& first = f.keys.Snapshots().front();
  std::string edge;
  for (int i = 0; i < 31; ++i) edge += "─";
  EXPECT_EQ(ScreenText(first, 4, 9, 41), "┌" + edge + "┐");
  EXPECT_EQ(ScreenText(first, 5, 9, 41), "│" + Padded("Name : OLD", 31) + "│");
  EXPECT_EQ(ScreenText(first, 6, 9, 41), "│" + Padded("Flag : Y", 31) + "│");
  EXPECT_EQ(ScreenText(first, 7, 9, 41), "│" + Padded("Size : 15", 31) + "│");
  EXPECT_EQ(first.CursorState(), (CellScreen::Cursor{true, 5, 20}));
  EXPECT_EQ(first.At(5, 17).attr, f.palette.Attr(Role::kHighlight));
  EXPECT_EQ(first.At(5, 26).attr, f.palette.Attr(Role::kHighlight));
  EXPECT_EQ(first.At(7, 17).attr, f.palette.Attr(Role::kField));
  EXPECT_EQ(first.At(7, 20).attr, f.palette.Attr(Role::kInterior));

  // Lower case typed shows as upper case, the first key having replaced the text.
  EXPECT_EQ(ScreenText(f.Last(), 5, 17, 26), "SMITH     ");
  EXPECT_EQ(f.Last().CursorState(), (CellScreen::Cursor{true, 5, 22}));
  EXPECT_EQ(f.name, "SMITH");  // Esc left the field with a valid value
  EXPECT_FALSE(f.screen.CursorState().visible);
}

TEST(FormTest, MovesBetweenFieldsWrappingAndTellsTheHookTheLeavingKey) {
  SmallForm f;
  for (std::uint16_t key : {kKeyTab, kKeyDown, kKeyEnter, kKeyShiftTab, kKeyUp, kKeyF4}) f.keys.Push(key);
  EXPECT_EQ(f.form.Run(), kKeyF4);
  EXPECT_EQ(f.form.EndingKey(), kKeyF4);
  EXPECT_EQ(f.form.CurrentField(), 2);
  EXPECT_EQ(f.exits, (std::vector<Exit>{
                         {1, kKeyTab}, {2, kKeyDown}, {3, kKeyEnter}, {1, kKeyShiftTab}, {3, kKeyUp}, {2, kKeyF4}}));
  // The form stays on screen for its owner, and can run on from there.
  EXPECT_TRUE(f.form.Shown());
  f.keys.Push(kKeyTab);
  EXPECT_EQ(f.form.Run(), kKeyEsc);
  EXPECT_EQ(f.form.CurrentField(), 3);
  f.form.Hide();
  EXPECT_EQ(f.screen.At(5, 17), Cell{});
}

TEST(FormTest, EditedValueReachesTheBindingOnlyWhenTheFieldIsLeft) {
  SmallForm f;
  std::vector<std::string> seen;
  f.form.SetExitHook([&](int field, std::uint16_t) {
    seen.push_back(f.name);
    EXPECT_EQ(f.form.CurrentField(), field);  // the cursor has not moved on yet
  });
  f.Type("ab");
  f.keys.Push(kKeyTab);
  f.keys.Push(kKeyF4);
  f.form.Run();
  ASSERT_EQ(f.keys.Snapshots().size(), 4u);
  EXPECT_EQ(ScreenText(f.keys.Snapshots()[2], 5, 17, 18), "AB");  // shown while still editing
  EXPECT_EQ(seen.front(), "AB");                                  // stored before the hook runs
}

TEST(FormTest, NumberOutsideItsRangeIsRefusedWithAMessage) {
  struct Case {
    std::vector<std::uint16_t> keys;
    bool accepted;
    std::uint16_t value;
  };
  const Case cases[] = {
      {{'0'}, false, 15},
      {{'2', '5', '6'}, false, 15},
      {{kKeyBackspace, kKeyBackspace}, false, 15},  // empty is 0
      {{'1'}, true, 1},
      {{'2', '5', '5'}, true, 255},
      {{'2', '5', '5', '9'}, true, 255},  // a fourth digit does not fit
      {{'x', '7'}, true, 7},
  };
  for (const Case& c : cases) {
    SmallForm f;
    f.keys.Push(kKeyShiftTab);
    for (std::uint16_t key : c.keys) f.keys.Push(key);
    f.keys.Push(kKeyTab);
    f.keys.Push(' ');  // closes a message, if there is one
    f.keys.Push(kKeyF4);
    f.form.Run();
    bool told = false;
    for (const CellScreen& s : f.keys.Snapshots()) told = told || ShowsBytes(s, "Enter a number from 1 to 255");
    EXPECT_EQ(told, !c.accepted) << c.value;
    EXPECT_EQ(f.number, c.value);
    if (c.accepted) continue;
    // The message is gone and the cursor is still in the field.
    EXPECT_FALSE(ShowsBytes(f.Last(), "Enter a number"));
    EXPECT_EQ(f.form.CurrentField(), 3);
    EXPECT_EQ(f.exits, (std::vector<Exit>{{1, kKeyShiftTab}}));  // F4 was refused too
    EXPECT_EQ(f.Last().CursorState().row, 7);
  }
}

TEST(FormTest, EscDropsARefusedValueAndQuits) {
  SmallForm f;
  f.keys.Push(kKeyShiftTab);
  f.keys.Push('0');
  f.keys.Push(kKeyEsc);
  EXPECT_EQ(f.form.Run(), kKeyEsc);
  EXPECT_EQ(f.number, 15);
  for (const CellScreen& s : f.keys.Snapshots()) EXPECT_FALSE(ShowsBytes(s, "Enter a number"));
}

TEST(FormTest, HookMayChangeBoundValuesAndTheFormShowsThem) {
  SmallForm f;
  f.form.SetExitHook([&](int field, std::uint16_t) {
    if (field != 2) return;
    f.name = "CHANGED";
    f.number = 99;
  });
  f.keys.Push(kKeyTab);
  f.keys.Push(kKeyTab);
  f.form.Run();
  EXPECT_EQ(ScreenText(f.Last(), 5, 17, 26), "CHANGED   ");
  EXPECT_EQ(ScreenText(f.Last(), 7, 17, 19), "99 ");  // the field entered after the hook
}

TEST(FormTest, YesNoTakesYOrNInEitherCase) {
  SmallForm f;
  f.keys.Push(kKeyTab);
  f.Type("xn");
  f.keys.Push(kKeyTab);
  f.keys.Push(kKeyShiftTab);
  f.Type("y");
  f.form.Run();
  EXPECT_EQ(ScreenText(f.keys.Snapshots()[2], 6, 17, 17), "Y");  // x refused
  EXPECT_EQ(ScreenText(f.keys.Snapshots()[3], 6, 17, 17), "N");
  EXPECT_EQ(ScreenText(f.Last(), 6, 17, 17), "Y");
  EXPECT_TRUE(f.flag);  // the final Esc stored the Y again
}

TEST(FormTest, CtrlVEntersEvenEscAndEnterLiterally) {
  SmallForm f;
  for (std::uint16_t key : {kKeyCtrlV, kKeyEsc, kKeyCtrlV, kKeyEnter, kKeyEnter}) f.keys.Push(key);
  EXPECT_EQ(f.form.Run(), kKeyEsc);
  EXPECT_EQ(f.name, "\x1B\r");
  EXPECT_EQ(f.exits, (std::vector<Exit>{{1, kKeyEnter}, {2, kKeyEsc}}));
  EXPECT_EQ(ScreenText(f.keys.Snapshots()[4], 5, 17, 18), "←♪");  // the bytes' own glyphs
}

TEST(FormTest, PickFieldAsksItsOwnerOnEnterAndRefusesTyping) {
  CellScreen screen;
  ScriptedKeys keys;
  Palette palette;
  std::string type = "FIRST";
  std::string other;
  bool answer = false;
  int asked = 0;
  std::vector<Exit> exits;
  Form form(screen, keys, palette, {5, 10, 6, 40}, FrameStyle::kSingle, 2);
  form.AddField(std::make_unique<PickField>(1, 1, 20, type, [&](std::string& text) {
    ++asked;
    if (answer) text = "PICKED";
    return answer;
  }));
  form.AddField(std::make_unique<TextField>(2, 1, TextField::Options{10, 10, false}, other));
  form.SetExitHook([&](int field, std::uint16_t key) { exits.emplace_back(field, key); });

  keys.Type('a');
  keys.Push(kKeyBackspace);
  keys.Push(kKeyEnter);  // nothing chosen: the field stays
  form.Run();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(form.CurrentField(), 1);
  EXPECT_EQ(type, "FIRST");
  EXPECT_EQ(screen.RowText(5).substr(9, 5), "FIRST");

  answer = true;
  exits.clear();
  keys.Push(kKeyEnter);
  keys.Push(kKeyF4);  // unbound: ignored
  form.Run();
  EXPECT_EQ(type, "PICKED");
  EXPECT_EQ(exits, (std::vector<Exit>{{1, kKeyEnter}, {2, kKeyEsc}}));
}

TEST(FormTest, WithoutATerminalQuitsAtOnce) {
  CellScreen screen;
  NoKeys keys;
  Palette palette;
  bool flag = true;
  Form form(screen, keys, palette, {5, 10, 6, 40}, FrameStyle::kSingle, 2);
  form.AddField(std::make_unique<YesNoField>(1, 1, flag));
  EXPECT_EQ(form.Run(), kKeyEsc);
  EXPECT_FALSE(form.Shown());
}

// Thirty rows, each with a text and a yes/no field at column 10, in a
// window of five rows (interior rows 5 to 9, columns 10 to 40): the scroll
// bar is column 41, its track rows 6 to 8.
struct TallForm {
  CellScreen screen;
  test::SnapshotKeys keys{screen};
  Palette palette;
  std::array<bool, 30> flags{};
  std::vector<Exit> exits;
  Form form{screen, keys, palette, {5, 10, 9, 40}, FrameStyle::kSingle, 30};

  TallForm() {
    for (int i = 0; i < 30; ++i) {
      form.AddText(i + 1, 1, "Row " + std::to_string(i + 1));
      form.AddField(std::make_unique<YesNoField>(i + 1, 10, flags[static_cast<std::size_t>(i)]));
    }
    form.SetExitHook([this](int field, std::uint16_t key) { exits.emplace_back(field, key); });
  }
  const CellScreen& Last() const { return keys.Snapshots().back(); }
  std::string Bar() const {
    std::string bar;
    for (int row = 5; row <= 9; ++row) bar += ScreenText(Last(), row, 41, 41);
    return bar;
  }
  void Mouse(MouseEvent::Kind kind, int row, int column) { keys.PushMouse({kind, row, column}); }
  void Click(int row, int column) {
    Mouse(MouseEvent::Kind::kPress, row, column);
    Mouse(MouseEvent::Kind::kRelease, row, column);
  }
};

TEST(FormScrollTest, KeepsTheCurrentFieldInViewWithTheThumbFollowing) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> keys;
    int top;
    const char* bar;
  };
  const std::vector<std::uint16_t> sixteen_down(16, kKeyDown);
  const Case cases[] = {
      {"at the start", {}, 1, "▲■▒▒▼"},
      {"down past the bottom row", {kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown}, 3, "▲■▒▒▼"},
      {"half way", sixteen_down, 13, "▲▒■▒▼"},
      {"wrapped back to the last", {kKeyShiftTab}, 26, "▲▒▒■▼"},
      {"wrapped on to the first", {kKeyShiftTab, kKeyTab}, 1, "▲■▒▒▼"},
  };
  for (const Case& c : cases) {
    TallForm f;
    for (std::uint16_t key : c.keys) f.keys.Push(key);
    f.form.Run();
    EXPECT_EQ(f.form.TopRow(), c.top) << c.what;
    EXPECT_EQ(f.Bar(), c.bar) << c.what;
    EXPECT_EQ(ScreenText(f.Last(), 5, 10, 15), Padded("Row " + std::to_string(c.top), 6)) << c.what;
    // Field n stands on row n.
    EXPECT_EQ(f.Last().CursorState(), (CellScreen::Cursor{true, 5 + f.form.CurrentField() - c.top, 19})) << c.what;
  }
}

TEST(FormScrollTest, WheelScrollsAwayFromTheFieldAndTheNextKeyBringsItBack) {
  TallForm f;
  f.Mouse(MouseEvent::Kind::kWheelDown, 6, 20);
  f.Mouse(MouseEvent::Kind::kWheelDown, 6, 20);
  f.keys.Push('y');
  f.form.Run();
  ASSERT_EQ(f.keys.Snapshots().size(), 4u);
  const CellScreen& scrolled = f.keys.Snapshots()[2];
  EXPECT_EQ(ScreenText(scrolled, 5, 10, 15), "Row 7 ");
  EXPECT_FALSE(scrolled.CursorState().visible);  // field 1 is out of view
  EXPECT_EQ(ScreenText(f.Last(), 5, 10, 15), "Row 1 ");
  EXPECT_EQ(ScreenText(f.Last(), 5, 19, 19), "Y");
  EXPECT_TRUE(f.flags[0]);
}

TEST(FormScrollTest, ScrollBarArrowsTrackAndThumbScroll) {
  struct Case {
    const char* what;
    std::vector<MouseEvent> events;
    int top;
  };
  using K = MouseEvent::Kind;
  const Case cases[] = {
      {"down arrow", {{K::kPress, 9, 41}, {K::kRelease, 9, 41}}, 2},
      {"down then up arrow", {{K::kPress, 9, 41}, {K::kPress, 9, 41}, {K::kPress, 5, 41}}, 2},
      {"track below the thumb pages", {{K::kPress, 8, 41}}, 6},
      {"thumb dragged to the end", {{K::kPress, 6, 41}, {K::kDrag, 8, 41}, {K::kRelease, 8, 41}}, 26},
      {"thumb dragged half way", {{K::kPress, 6, 41}, {K::kDrag, 7, 41}}, 14},
      {"dragged past the track", {{K::kPress, 6, 41}, {K::kDrag, 20, 41}, {K::kDrag, 1, 41}}, 1},
      {"a drag without the thumb", {{K::kPress, 5, 30}, {K::kDrag, 8, 41}}, 1},
      {"after the release", {{K::kPress, 6, 41}, {K::kRelease, 6, 41}, {K::kDrag, 8, 41}}, 1},
      {"wheel past the end",
       {{K::kWheelDown, 6, 20},
        {K::kWheelDown, 6, 20},
        {K::kWheelDown, 6, 20},
        {K::kWheelDown, 6, 20},
        {K::kWheelDown, 6, 20},
        {K::kWheelDown, 6, 20},
        {K::kWheelDown, 6, 20},
        {K::kWheelDown, 6, 20},
        {K::kWheelDown, 6, 20},
        {K::kWheelUp, 6, 20}},
       23},
  };
  for (const Case& c : cases) {
    TallForm f;
    for (const MouseEvent& e : c.events) f.keys.PushMouse(e);
    f.form.Run();
    // The top row before the final Esc brought field 1 back.
    EXPECT_EQ(ScreenText(f.Last(), 5, 10, 15), Padded("Row " + std::to_string(c.top), 6)) << c.what;
  }
}

TEST(FormScrollTest, ClickOnAFieldGoesToIt) {
  TallForm f;
  f.Mouse(MouseEvent::Kind::kWheelDown, 6, 20);  // rows 4 to 8 in view
  f.Click(7, 12);                                // the text of row 6: nothing
  f.Click(7, 19);                                // the field of row 6
  f.keys.Push('y');
  f.form.Run();
  EXPECT_EQ(f.exits, (std::vector<Exit>{{1, kKeyMouse}, {6, kKeyEsc}}));
  EXPECT_TRUE(f.flags[5]);
  EXPECT_EQ(f.form.TopRow(), 4);
  EXPECT_EQ(f.Last().CursorState(), (CellScreen::Cursor{true, 7, 19}));
}

}  // namespace
}  // namespace talmo
