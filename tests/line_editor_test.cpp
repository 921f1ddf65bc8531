#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_source.h"
#include "ui/line_editor.h"

namespace talmo {
namespace {

constexpr std::uint16_t kCtrlJ = 0x240A;

struct EditCase {
  const char* what;
  LineEditor::Options options;
  std::string start;
  std::vector<std::uint16_t> keys;
  std::string text;
  std::size_t cursor;
};

std::uint16_t K(char c) { return static_cast<std::uint8_t>(c); }

TEST(LineEditorTest, KeysEditTheText) {
  LineEditor::Options any{20, 10, false, LineEditor::Accepts::kAny};
  LineEditor::Options three{3, 10, false, LineEditor::Accepts::kAny};
  LineEditor::Options upper{20, 10, true, LineEditor::Accepts::kAny};
  LineEditor::Options digits{3, 3, false, LineEditor::Accepts::kDigits};
  const EditCase cases[] = {
      {"first character replaces all", any, "ABC", {K('x'), K('y')}, "xy", 2},
      {"a moving key keeps the text", any, "ABC", {kKeyLeft, K('x')}, "ABxC", 3},
      {"End after moving appends", any, "ABC", {kKeyHome, kKeyEnd, K('x')}, "ABCx", 4},
      {"Backspace first deletes the last", any, "ABC", {kKeyBackspace}, "AB", 2},
      {"Backspace at the start is refused", any, "AB", {kKeyHome, kKeyBackspace}, "AB", 0},
      {"Del under the cursor", any, "ABC", {kKeyHome, kKeyRight, kKeyDelete}, "AC", 1},
      {"Del at the end is refused", any, "ABC", {kKeyDelete}, "ABC", 3},
      {"Ins switches to overtype", any, "ABC", {kKeyHome, kKeyInsert, K('x'), K('y')}, "xyC", 2},
      {"overtype appends past the end", any, "AB", {kKeyHome, kKeyInsert, K('x'), K('y'), K('z')}, "xyz", 3},
      {"Ins again inserts", any, "AB", {kKeyHome, kKeyInsert, kKeyInsert, K('x')}, "xAB", 1},
      {"the maximum length holds", three, "AB", {kKeyEnd, K('x'), K('y')}, "ABx", 3},
      {"overtype stops at the maximum", three, "ABC", {kKeyLeft, kKeyInsert, K('x'), K('y')}, "ABx", 3},
      {"upper case, code page 437 too",
       upper,
       "",
       {K('a'), 0x82, K('1')},
       "A\x90"
       "1",
       3},
      {"digits only", digits, "12", {K('a'), K('3'), K('-'), K('4')}, "34", 2},
      {"a refused first key keeps the text", digits, "12", {K('a')}, "12", 2},
      {"Ctrl-V Enter is CR", any, "", {kKeyCtrlV, kKeyEnter}, "\r", 1},
      {"Ctrl-V Ctrl-J is LF", any, "", {kKeyCtrlV, kCtrlJ}, "\n", 1},
      {"Ctrl-V Tab and Esc", any, "", {kKeyCtrlV, kKeyTab, kKeyCtrlV, kKeyEsc}, "\t\x1B", 2},
      {"Ctrl-V Ctrl-V is SYN", any, "A", {kKeyEnd, kKeyCtrlV, kKeyCtrlV}, "A\x16", 2},
      {"Ctrl-V then a key without a character", any, "A", {kKeyCtrlV, kKeyF1, K('b')}, "b", 1},
      {"Ctrl-V replaces like any first key", any, "ABC", {kKeyCtrlV, kKeyEnter}, "\r", 1},
      {"control keys are not typed", any, "A", {kKeyEnd, kKeyEnter, kKeyTab, kKeyEsc}, "A", 1},
  };
  for (const EditCase& c : cases) {
    LineEditor editor(c.options);
    editor.Begin(c.start);
    for (std::uint16_t key : c.keys) editor.Key(key);
    EXPECT_EQ(editor.Text(), c.text) << c.what;
    EXPECT_EQ(editor.Cursor(), c.cursor) << c.what;
  }
}

TEST(LineEditorTest, SaysWhichKeysAreTheFormsBusiness) {
  LineEditor editor({20, 10, false, LineEditor::Accepts::kAny});
  editor.Begin("AB");
  for (std::uint16_t key : {kKeyEnter, kKeyTab, kKeyShiftTab, kKeyUp, kKeyDown, kKeyEsc, kKeyF4, kKeyMouse})
    EXPECT_EQ(editor.Key(key), KeyUse::kNotMine) << std::hex << key;
  EXPECT_EQ(editor.Key(kKeyLeft), KeyUse::kUsed);
  // A grey cursor key reports 0xE0 as its character; it is not typed.
  EXPECT_EQ(editor.Key(0x48E0), KeyUse::kNotMine);
  EXPECT_EQ(editor.Text(), "AB");
}

TEST(LineEditorTest, LongTextScrollsInsideItsCells) {
  LineEditor editor({20, 5, false, LineEditor::Accepts::kAny});
  editor.Begin("ABCDEFGH");
  EXPECT_EQ(editor.Visible(), "EFGH ");
  EXPECT_EQ(editor.CursorCell(), 4);
  editor.Key(kKeyHome);
  EXPECT_EQ(editor.Visible(), "ABCDE");
  EXPECT_EQ(editor.CursorCell(), 0);
  for (int i = 0; i < 6; ++i) editor.Key(kKeyRight);
  EXPECT_EQ(editor.Visible(), "CDEFG");
  EXPECT_EQ(editor.CursorCell(), 4);

  editor.Begin("AB");
  EXPECT_EQ(editor.Visible(), "AB   ");
  EXPECT_EQ(editor.CursorCell(), 2);
}

// A three-digit number in three cells: all of it in view, the cursor after
// the field when it is full.
TEST(LineEditorTest, AFieldWithRoomForItsWholeTextNeverScrolls) {
  LineEditor editor({3, 3, false, LineEditor::Accepts::kDigits});
  editor.Begin("123");
  EXPECT_EQ(editor.Visible(), "123");
  EXPECT_EQ(editor.CursorCell(), 3);
  editor.Key(kKeyHome);
  editor.Key(kKeyRight);
  EXPECT_EQ(editor.Visible(), "123");
  EXPECT_EQ(editor.CursorCell(), 1);
  editor.Key(kKeyEnd);
  editor.Key(kKeyBackspace);
  editor.Key('9');
  EXPECT_EQ(editor.Visible(), "129");
  EXPECT_EQ(editor.CursorCell(), 3);
}

}  // namespace
}  // namespace talmo
