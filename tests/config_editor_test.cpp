#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config/config_file.h"
#include "config/field_tables.h"
#include "config/settings.h"
#include "screen_rows.h"
#include "screen_snapshots.h"
#include "screens/config_editor.h"
#include "test_support.h"
#include "tests/support/memory_file_system.h"
#include "ui/palette.h"

namespace talmo {
namespace {

using test::ScreenText;
using test::ShowsBytes;

// The editor's fields by number: 1 and 2 the general flags, 3 and 4 the
// delimiters, then wanted, width and gap for each IGI and each SSDI field.
int IgiWant(int i) { return 5 + 3 * (i - 1); }
int IgiWidth(int i) { return IgiWant(i) + 1; }
int IgiGap(int i) { return IgiWant(i) + 2; }

struct Editor {
  CellScreen screen;
  test::SnapshotKeys keys{screen};
  Palette palette;
  MemoryFileSystem fs;
  Settings settings;
  std::string path = "A:\\TALMO.CFG";

  Editor() { SetDefaults(settings); }
  void GoTo(int field) {
    for (int i = 1; i < field; ++i) keys.Push(kKeyTab);
  }
  void Run() { EditConfiguration(screen, keys, palette, fs, settings, path); }
  const CellScreen& Last() const { return keys.Snapshots().back(); }
};

// The window's rows as the user sees them (frame, interior, scroll bar).
std::vector<std::string> WindowRows(const CellScreen& s) {
  std::vector<std::string> rows;
  for (int row = 2; row <= 23; ++row) rows.push_back(ScreenText(s, row, 10, 72));
  return rows;
}

TEST(ConfigEditorTest, ShowsTheDefaultsInItsWindow) {
  Editor e;
  e.Run();
  const std::vector<std::string> expected = {
      "╒═════════ TALMO(tm) version 2.0 Edit Configuration ══════════╕",
      "│                                                             ▲",
      "│                      General Options :                      ■",
      "│                                                             ▒",
      "│  Do you want Headers? : Y                                   ▒",
      "│  Create a duplicate record for spouses? : Y                 ▒",
      "│  Field Delimiter : @                                        ▒",
      "│  Record Delimiter : ^                                       ▒",
      "│  Ctrl-V then a key types that key's code (Ctrl-V Enter = CR)▒",
      "│                        IGI Options :                        ▒",
      "│                                                             ▒",
      "│   Field Name            Want Field  Field Width  Field Gap  ▒",
      "│  Surname                    Y           15          1       ▒",
      "│  Given Name                 Y           20          1       ▒",
      "│  Sex                        Y           1           1       ▒",
      "│  Event Type                 Y           1           1       ▒",
      "│  Event Day/Month            Y           6           1       ▒",
      "│  Event Year                 Y           4           1       ▒",
      "│  Event Date (Combined)      N           11          1       ▒",
      "│  Event Place                Y           50          1       ▒",
      "│  Father's Given Name        Y           15          1       ▼",
      "╘══════════════ F2 - Save Config, F3 - Load Config, F4 - Done ╛",
  };
  EXPECT_EQ(WindowRows(e.keys.Snapshots().front()), expected);
  // The cursor after the headers flag's Y; the window gone afterwards.
  EXPECT_EQ(e.keys.Snapshots().front().CursorState(), (CellScreen::Cursor{true, 6, 36}));
  for (int row = 1; row <= CellScreen::kRows; ++row) EXPECT_EQ(e.screen.RowText(row), std::string(80, ' '));
}

// Every prompt of both field tables appears once on its row, with Y in its
// Want Field column except the three combined dates.
TEST(ConfigEditorTest, WalkingTheFormShowsEveryFieldsWantedFlag) {
  Editor e;
  for (int i = 1; i < 112; ++i) e.keys.Push(kKeyDown);
  e.Run();
  std::map<std::string, std::string> want;  // "IGI Surname" -> "Y"
  int ssd_title_row = 0;
  for (const CellScreen& s : e.keys.Snapshots()) {
    for (int row = 3; row <= 22; ++row) {
      if (ScreenText(s, row, 11, 71).find("SSD Options :") != std::string::npos) ssd_title_row = row;
      std::string prompt = ScreenText(s, row, 13, 35);
      while (!prompt.empty() && prompt.back() == ' ') prompt.pop_back();
      // Rows above the SSDI title on the same screen belong to the IGI table.
      bool ssdi = ssd_title_row != 0 && ssd_title_row < row;
      want[(ssdi ? "SSDI " : "IGI ") + prompt] = ScreenText(s, row, 40, 40);
    }
    ssd_title_row = 0;
  }
  std::set<std::string> unwanted = {"IGI Event Date (Combined)", "SSDI Birth Date (Combined)",
                                    "SSDI Death Date (Combined)"};
  for (const auto& [kind, table] : {std::pair{"IGI ", IgiFieldTable()}, std::pair{"SSDI ", SsdiFieldTable()}}) {
    for (const FieldInfo& info : table) {
      std::string key = kind + std::string(info.prompt);
      ASSERT_TRUE(want.count(key)) << key;
      EXPECT_EQ(want[key], unwanted.count(key) ? "N" : "Y") << key;
    }
  }
}

TEST(ConfigEditorTest, ScrollsToTheSsdiRowsAndBackWithTheThumb) {
  Editor e;
  e.keys.Push(kKeyShiftTab);  // to the last field, the SSDI notes gap
  e.keys.Push(kKeyTab);       // back to the first
  e.Run();
  ASSERT_EQ(e.keys.Snapshots().size(), 3u);
  const CellScreen& bottom = e.keys.Snapshots()[1];
  EXPECT_EQ(ScreenText(bottom, 3, 13, 17), "Notes");  // form row 32, the last IGI field
  EXPECT_EQ(ScreenText(bottom, 22, 13, 31), "Death Benefit Place");
  EXPECT_EQ(bottom.CursorState(), (CellScreen::Cursor{true, 22, 65}));
  auto bar = [](const CellScreen& s) {
    std::string b;
    for (int row = 3; row <= 22; ++row) b += ScreenText(s, row, 72, 72);
    return b;
  };
  EXPECT_EQ(bar(bottom), "▲▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒■▼");
  EXPECT_EQ(bar(e.keys.Snapshots()[2]), "▲■▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▼");
  EXPECT_EQ(WindowRows(e.keys.Snapshots()[2]), WindowRows(e.keys.Snapshots()[0]));
}

TEST(ConfigEditorTest, WidthAndGapRanges) {
  struct Case {
    int field;
    const char* typed;
    bool refused;
  };
  const Case cases[] = {
      {IgiWidth(1), "0", true}, {IgiWidth(1), "256", true}, {IgiGap(1), "256", true},
      {IgiGap(1), "0", false},  {IgiWidth(1), "1", false},  {IgiWidth(1), "255", false},
  };
  for (const Case& c : cases) {
    Editor e;
    Settings before = e.settings;
    e.GoTo(c.field);
    e.keys.Type(c.typed);
    e.keys.Push(kKeyTab);
    e.keys.Push(' ');  // closes the message
    e.keys.Push(kKeyF4);
    e.Run();
    bool told = false;
    std::string message = c.field == IgiWidth(1) ? "Enter a number from 1 to 255" : "Enter a number from 0 to 255";
    for (const CellScreen& s : e.keys.Snapshots()) told = told || ShowsBytes(s, message);
    EXPECT_EQ(told, c.refused) << c.field << " " << c.typed;
    FieldLayout layout = before.IgiLayout[0];
    if (!c.refused)
      (c.field == IgiWidth(1) ? layout.Width : layout.Gap) = static_cast<std::uint16_t>(std::stoi(c.typed));
    EXPECT_EQ(e.settings.IgiLayout[0], layout) << c.field << " " << c.typed;
  }
}

// A width or gap shows all its digits while it is edited, and a refused
// number is replaced by the next one typed, never extended by it.
TEST(ConfigEditorTest, ThreeDigitsStayInViewAndARefusedNumberIsReplaced) {
  Editor e;
  std::size_t keys = 0;
  auto press = [&](std::initializer_list<std::uint16_t> list) {
    for (std::uint16_t key : list) e.keys.Push(key);
    keys += list.size();
    return keys - 1;  // the snapshot before the last key
  };
  e.GoTo(IgiWidth(1));
  keys = static_cast<std::size_t>(IgiWidth(1) - 1);
  press({'0', kKeyTab, ' '});
  const std::size_t after_256 = press({'2', '5', '6', kKeyTab});
  const std::size_t second_refusal = press({' '});
  const std::size_t after_123 = press({'1', '2', '3', kKeyTab});
  press({kKeyF4});
  e.Run();

  // IGI field 1's row is screen row 14; its width is in columns 52 to 54.
  const CellScreen& shown_256 = e.keys.Snapshots().at(after_256);
  EXPECT_EQ(ScreenText(shown_256, 14, 52, 55), "256 ");
  EXPECT_EQ(shown_256.CursorState(), (CellScreen::Cursor{true, 14, 55}));
  EXPECT_TRUE(ShowsBytes(e.keys.Snapshots().at(second_refusal), "Enter a number from 1 to 255"));
  EXPECT_EQ(ScreenText(e.keys.Snapshots().at(after_123), 14, 52, 55), "123 ");
  EXPECT_EQ(e.settings.IgiLayout[0].Width, 123);
  EXPECT_EQ(ScreenText(e.Last(), 14, 52, 55), "123 ");
}

TEST(ConfigEditorTest, DelimitersTakeTenCharactersOfAnyKind) {
  Editor e;
  e.GoTo(3);
  e.keys.Type("ABCDEFGHIJK");  // the eleventh is refused
  e.keys.Push(kKeyTab);
  e.keys.Push(kKeyCtrlV);
  e.keys.Push(kKeyEnter);
  e.keys.Push(kKeyCtrlV);
  e.keys.Push(0x240A);  // Ctrl-J
  e.keys.Push(kKeyF4);
  e.Run();
  EXPECT_EQ(e.settings.FieldDelimiter, "ABCDEFGHIJ");
  EXPECT_EQ(e.settings.RecordDelimiter, "\r\n");
  EXPECT_EQ(ScreenText(e.Last(), 9, 32, 34), "♪◙ ");
}

TEST(ConfigEditorTest, EscKeepsTheEditsInTheSettings) {
  Editor e;
  Settings expected = e.settings;
  expected.WantHeaders = false;
  expected.IgiWanted[6] = true;
  expected.IgiLayout[6].Width = 8;
  e.keys.Type("n");
  e.GoTo(IgiWant(7));
  e.keys.Type("y");
  e.keys.Push(kKeyTab);
  e.keys.Type("8");
  e.keys.Push(kKeyEsc);
  e.Run();
  EXPECT_EQ(e.settings, expected);
  EXPECT_TRUE(e.fs.FileNames().empty());
}

TEST(ConfigEditorTest, SavePromptEscWritesNothingAndTheEditorGoesOn) {
  Editor e;
  e.keys.Push(kKeyF2);
  e.keys.Type("B:\\OTHER.CFG");
  e.keys.Push(kKeyEsc);
  e.keys.Push(kKeyTab);
  e.keys.Push(kKeyF4);
  e.Run();
  EXPECT_TRUE(e.fs.FileNames().empty());
  EXPECT_EQ(e.path, "A:\\TALMO.CFG");
  // The prompt was shown over the form, and the form came back as it was.
  ASSERT_GE(e.keys.Snapshots().size(), 3u);
  const CellScreen& prompt = e.keys.Snapshots()[1];
  EXPECT_EQ(ScreenText(prompt, 11, 30, 49), " Save Configuration ");
  EXPECT_EQ(ScreenText(prompt, 12, 5, 16), "A:\\TALMO.CFG");
  EXPECT_EQ(prompt.CursorState(), (CellScreen::Cursor{true, 12, 17}));
  const CellScreen& back = e.keys.Snapshots()[e.keys.Snapshots().size() - 2];
  EXPECT_EQ(WindowRows(back), WindowRows(e.keys.Snapshots()[0]));
  EXPECT_EQ(back.CursorState(), e.keys.Snapshots()[0].CursorState());
}

TEST(ConfigEditorTest, SavePromptEnterWritesTheSettingsToTheEditedName) {
  Editor e;
  e.keys.Type("n");
  e.keys.Push(kKeyF2);
  e.keys.Push(kKeyEnter);  // under the name shown
  e.keys.Push(kKeyF2);
  e.keys.Type("B:\\OTHER.CFG");
  e.keys.Push(kKeyEnter);
  e.keys.Push(kKeyF4);
  e.Run();
  EXPECT_FALSE(e.settings.WantHeaders);
  ASSERT_NE(e.fs.Find("A:\\TALMO.CFG"), nullptr);
  EXPECT_BYTES_EQ(EncodeConfiguration(e.settings), *e.fs.Find("A:\\TALMO.CFG"));
  ASSERT_NE(e.fs.Find("B:\\OTHER.CFG"), nullptr);
  EXPECT_BYTES_EQ(EncodeConfiguration(e.settings), *e.fs.Find("B:\\OTHER.CFG"));
  EXPECT_EQ(e.path, "B:\\OTHER.CFG");
}

TEST(ConfigEditorTest, LoadPromptReloadsAndStartsAgainAtTheFirstField) {
  Editor e;
  Settings saved = e.settings;
  saved.WantHeaders = false;
  saved.IgiLayout[0] = {33, 4};
  saved.FieldDelimiter = ",";
  e.fs.SetFile("A:\\SAVED.CFG", EncodeConfiguration(saved));
  e.keys.Push(kKeyShiftTab);  // scrolled to the bottom
  e.keys.Push(kKeyF3);
  e.keys.Type("A:\\SAVED.CFG");
  e.keys.Push(kKeyEnter);
  e.keys.Push(kKeyF4);
  e.Run();
  EXPECT_EQ(e.settings, saved);
  EXPECT_EQ(e.path, "A:\\SAVED.CFG");
  const CellScreen& reloaded = e.Last();
  EXPECT_EQ(reloaded.CursorState(), (CellScreen::Cursor{true, 6, 36}));
  EXPECT_EQ(ScreenText(reloaded, 6, 13, 37), "Do you want Headers? : N ");
  EXPECT_EQ(ScreenText(reloaded, 8, 13, 33), "Field Delimiter : ,  ");
  EXPECT_EQ(ScreenText(reloaded, 14, 13, 65), "Surname                    Y           33          4 ");
}

TEST(ConfigEditorTest, LoadPromptTellsAForeignFileAndEscLoadsNothing) {
  Editor e;
  Settings other = e.settings;
  other.WantHeaders = false;
  std::string foreign = EncodeConfiguration(other);
  foreign[6] = '1';  // "TALMO21"
  e.fs.SetFile("A:\\TALMO.CFG", foreign);
  e.fs.SetFile("A:\\OTHER.CFG", EncodeConfiguration(other));
  Settings before = e.settings;
  e.keys.Push(kKeyF3);
  e.keys.Push(kKeyEnter);
  const std::size_t box = 2;  // the snapshot before the key that closes the box
  e.keys.Push(' ');
  e.keys.Push(kKeyF3);
  e.keys.Type("A:\\OTHER.CFG");
  e.keys.Push(kKeyEsc);
  e.keys.Push(kKeyF4);
  e.Run();
  EXPECT_EQ(e.settings, before);
  EXPECT_EQ(e.path, "A:\\TALMO.CFG");
  const CellScreen& told = e.keys.Snapshots()[box];
  EXPECT_TRUE(ShowsBytes(told, " Load Configuration "));
  EXPECT_TRUE(ShowsBytes(told, "A:\\TALMO.CFG is not a TALMO configuration file"));
  // The form as it was, the cursor on its first field.
  EXPECT_EQ(WindowRows(e.keys.Snapshots()[box + 1]), WindowRows(e.keys.Snapshots()[0]));
  EXPECT_EQ(e.keys.Snapshots()[box + 1].CursorState(), e.keys.Snapshots()[0].CursorState());
}

TEST(ConfigEditorTest, WithoutATerminalReturnsAtOnce) {
  Editor e;
  NoKeys nobody;
  Settings before = e.settings;
  EditConfiguration(e.screen, nobody, e.palette, e.fs, e.settings, e.path);
  EXPECT_EQ(e.settings, before);
  EXPECT_EQ(e.screen.RowText(2), std::string(80, ' '));
}

// A failed load or save is told in a box over the editor, which then goes
// on where it was with every edit kept; a load that fails half-way changes
// nothing.
TEST(ConfigEditorTest, ALoadOrSaveThatFailsIsToldAndTheEditorGoesOnWhereItWas) {
  struct Case {
    std::uint16_t key;
    const char* name;
    const char* header;
    const char* line;
  };
  const Case cases[] = {
      {kKeyF3, "A:\\NONE.CFG", " File not found ", "Cannot open A:\\NONE.CFG"},
      {kKeyF3, "A:\\SHORT.CFG", " Error reading file ", "Cannot read A:\\SHORT.CFG"},
      {kKeyF2, "A:\\NODIR\\TALMO.CFG", " Path not found ", "Cannot write A:\\NODIR\\TALMO.CFG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    Settings other = e.settings;
    other.IgiLayout[0].Width = 99;
    e.fs.SetFile("A:\\SHORT.CFG", EncodeConfiguration(other).substr(0, 40));
    Settings expected = e.settings;
    expected.WantHeaders = false;
    e.keys.Type("n");
    e.keys.Push(kKeyTab);
    e.keys.Push(c.key);
    e.keys.Type(c.name);
    e.keys.Push(kKeyEnter);
    const std::size_t box = 4 + std::string(c.name).size();  // the snapshot before the key that closes it
    e.keys.Push(' ');
    e.keys.Push(kKeyF4);
    std::ostringstream notes;
    EditConfiguration(e.screen, e.keys, e.palette, e.fs, e.settings, e.path, &notes);

    ASSERT_EQ(e.keys.Snapshots().size(), box + 2);
    const CellScreen& told = e.keys.Snapshots()[box];
    EXPECT_TRUE(ShowsBytes(told, c.header));
    EXPECT_TRUE(ShowsBytes(told, c.line));
    EXPECT_TRUE(ShowsBytes(told, "Edit Configuration"));
    // Back on the second field, as the user left it.
    const CellScreen& back = e.Last();
    EXPECT_FALSE(ShowsBytes(back, c.header));
    EXPECT_EQ(back.CursorState(), (CellScreen::Cursor{true, 7, 54}));
    EXPECT_EQ(ScreenText(back, 6, 13, 37), "Do you want Headers? : N ");
    EXPECT_EQ(e.settings, expected);
    EXPECT_EQ(e.path, c.name);
    EXPECT_EQ(notes.str().find("talmo: cannot "), 0u) << notes.str();
    EXPECT_EQ(e.fs.FileNames(), std::vector<std::string>{"A:\\SHORT.CFG"});
  }
}

}  // namespace
}  // namespace talmo
