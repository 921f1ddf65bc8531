#include "screens/main_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "screen_rows.h"
#include "tests/support/memory_file_system.h"
#include "ui/form.h"
#include "ui/palette.h"

namespace talmo {
namespace {

using test::Row;
using test::RowHasAttr;

std::string Repeat(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

struct MainFixture {
  CellScreen screen;
  test::SnapshotKeys keys{screen};
  Palette palette;
  MemoryFileSystem files;
  Settings settings;

  MainFixture() { SetDefaults(settings); }
  void Press(std::initializer_list<std::uint16_t> presses) {
    for (std::uint16_t key : presses) keys.Push(key);
  }
  MainCommand Run() { return MainScreen(screen, keys, palette, files, settings); }
  const CellScreen& Before(std::size_t key) const { return keys.Snapshots().at(key); }
  const CellScreen& Last() const { return keys.Snapshots().back(); }
};

// Screen cells of the three fields (form row + 1, form column + 1).
std::string InputField(const CellScreen& s) { return Row(s, 4, 19, 78); }
std::string OutputTypeField(const CellScreen& s) { return Row(s, 21, 17, 56); }
std::string OutputPathField(const CellScreen& s) { return Row(s, 23, 17, 78); }

// The directory list's header when the list is on screen.
std::optional<std::string> DirectoryListHeader(const CellScreen& s) {
  if (Row(s, 4, 4, 4) != "┌") return std::nullopt;
  std::string edge = Row(s, 4, 5, 75);
  std::size_t first = edge.find(' '), last = edge.rfind(' ');
  if (first == std::string::npos) return std::string();
  return edge.substr(first, last - first + 1);
}

bool OutputTypeListShown(const CellScreen& s) { return Row(s, 10, 25, 25) == "┌" && Row(s, 19, 55, 55) == "┘"; }

TEST(MainScreenTest, DrawsTheFormWithItsHeadersPromptsAndFields) {
  MainFixture m;
  m.settings.OutputPath = "b:\\out";  // shown as it stands until edited
  m.keys.Push(kKeyEsc);
  m.Run();
  const CellScreen& s = m.Before(0);

  EXPECT_EQ(Row(s, 1), "╒" + Repeat("═", 27) + " TALMO(tm) version 2.0 " + Repeat("═", 28) + "╕");
  EXPECT_EQ(Row(s, 25), "╘" + Repeat("═", 51) + " F4 - GO, F5 - Edit Config ╛");
  EXPECT_EQ(Row(s, 4), "│ Input File(s) : " + Padded("A:*.GED", 60) + " │");
  EXPECT_EQ(Row(s, 21), "│ Output Type : " + Padded("dBase               <.DBF>", 40) + Repeat(" ", 23) + "│");
  EXPECT_EQ(Row(s, 23), "│ Output Path : " + Padded("b:\\out", 62) + " │");
  for (int row : {2, 3, 5, 12, 20, 22, 24}) EXPECT_EQ(Row(s, row), "│" + Repeat(" ", 78) + "│") << row;

  // The cursor starts after the mask in the first field, which is highlighted.
  EXPECT_TRUE(RowHasAttr(s, 4, 19, 78, m.palette.Attr(Role::kHighlight)));
  EXPECT_TRUE(RowHasAttr(s, 21, 17, 56, m.palette.Attr(Role::kField)));
  EXPECT_TRUE(RowHasAttr(s, 23, 17, 78, m.palette.Attr(Role::kField)));
  EXPECT_EQ(s.CursorState(), (CellScreen::Cursor{true, 4, 26}));
}

TEST(MainScreenTest, EndsOnlyOnItsThreeCommandsAndLeavesTheScreen) {
  struct Case {
    std::uint16_t key;
    MainCommand command;
  };
  for (Case c :
       {Case{kKeyF4, MainCommand::kGo}, Case{kKeyF5, MainCommand::kEditConfig}, Case{kKeyEsc, MainCommand::kQuit}}) {
    MainFixture m;
    test::FillPattern(m.screen);
    CellScreen before = m.screen;
    // Other function keys are no commands here.
    m.Press({kKeyF2, kKeyF3, kKeyF10, c.key});
    EXPECT_EQ(m.Run(), c.command) << c.key;
    EXPECT_EQ(m.keys.Snapshots().size(), 4U);
    EXPECT_TRUE(test::SameCells(m.screen, before));
    EXPECT_TRUE(m.files.FileNames().empty());  // nothing is saved from here
  }
}

TEST(MainScreenTest, WithoutATerminalQuitsAtOnceAndChangesNothing) {
  CellScreen screen;
  NoKeys keys;
  MemoryFileSystem files;
  Settings settings;
  SetDefaults(settings);
  Settings before = settings;
  EXPECT_EQ(MainScreen(screen, keys, Palette{}, files, settings), MainCommand::kQuit);
  EXPECT_EQ(settings, before);
}

TEST(MainScreenTest, TypedLettersInTheTextFieldsAreShownAndStoredUpperCase) {
  MainFixture m;
  m.keys.Type("c:\\gen\\smith.ged");
  m.Press({kKeyTab, kKeyTab});
  m.keys.Type("b:\\out\\");
  m.keys.Push(kKeyF4);
  EXPECT_EQ(m.Run(), MainCommand::kGo);
  EXPECT_EQ(m.settings.InputMask, "C:\\GEN\\SMITH.GED");
  EXPECT_EQ(m.settings.OutputPath, "B:\\OUT\\");
  EXPECT_EQ(InputField(m.Last()), Padded("C:\\GEN\\SMITH.GED", 60));
  EXPECT_EQ(OutputPathField(m.Last()), Padded("B:\\OUT\\", 62));
}

TEST(MainScreenTest, TheOutputTypeListOpensOnTheCurrentTypeAndPicksWithEnter) {
  MainFixture m;
  m.settings.OutputType = kOutputQuillmere;
  m.Press({kKeyTab, kKeyEnter, kKeyDown, kKeyDown, kKeyEnter, kKeyF4});
  EXPECT_EQ(m.Run(), MainCommand::kGo);
  EXPECT_EQ(m.settings.OutputType, kOutputDelimitedText);

  const CellScreen& list = m.Before(2);
  ASSERT_TRUE(OutputTypeListShown(list));
  const char* texts[] = {"dBase               <.DBF>",  "Quillmere           <.DAT>", "Formatted Text      <.TXT>",
                         "Delimited Text      <.TXT>",  "Lotus 1-2-3         <.WKS>", "CSV (UTF-8)         <.CSV>",
                         "Excel workbook      <.XLSX>", "SQLite database     <.DB>"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Row(list, 11 + i, 26, 54), Padded(texts[i], 29)) << i;
  EXPECT_TRUE(RowHasAttr(list, 12, 26, 54, m.palette.Attr(Role::kHighlight)));
  EXPECT_FALSE(RowHasAttr(list, 11, 26, 54, m.palette.Attr(Role::kHighlight)));

  // The pick shows in the field, and Enter there went on to the next field.
  const CellScreen& after = m.Last();
  EXPECT_FALSE(OutputTypeListShown(after));
  EXPECT_EQ(OutputTypeField(after), Padded("Delimited Text      <.TXT>", 40));
  EXPECT_EQ(after.CursorState().row, 23);
}

// The type is stored when the form ends; until then the list follows the
// entry the field shows, so Enter on it keeps what was picked.
TEST(MainScreenTest, TheOutputTypeListOpensAgainOnTheEntryPickedBefore) {
  MainFixture m;
  m.Press({kKeyTab, kKeyEnter, kKeyEnd, kKeyEnter, kKeyShiftTab, kKeyEnter, kKeyEnter, kKeyF4});
  EXPECT_EQ(m.Run(), MainCommand::kGo);
  EXPECT_EQ(m.settings.OutputType, kOutputSqlite);

  const CellScreen& reopened = m.Before(6);
  ASSERT_TRUE(OutputTypeListShown(reopened));
  EXPECT_TRUE(RowHasAttr(reopened, 18, 26, 54, m.palette.Attr(Role::kHighlight)));
  EXPECT_FALSE(RowHasAttr(reopened, 11, 26, 54, m.palette.Attr(Role::kHighlight)));
  EXPECT_EQ(OutputTypeField(m.Last()), Padded("SQLite database     <.DB>", 40));
}

TEST(MainScreenTest, OutputTypeListKeysAndFirstLetters) {
  struct Case {
    std::uint16_t start;
    std::vector<std::uint16_t> keys;  // in the open list
    std::uint16_t expected;
  };
  const std::vector<Case> cases = {
      {kOutputDbase, {'D'}, kOutputDbase},                  // the search starts at the highlight itself
      {kOutputFormattedText, {'D'}, kOutputDelimitedText},  // ... and goes down from it
      {kOutputWorksheet, {'d'}, kOutputDbase},              // wrapping, either case
      {kOutputDbase, {'l'}, kOutputWorksheet},
      {kOutputDbase, {'X', kKeyEsc}, kOutputDbase},                       // no such entry: the list stays open
      {kOutputDelimitedText, {kKeyDown, kKeyEsc}, kOutputDelimitedText},  // Esc is no pick
      {kOutputDbase, {'c'}, kOutputCsv},
      {kOutputDbase, {'E'}, kOutputXlsx},
      {kOutputCsv, {'s'}, kOutputSqlite},
      {kOutputSqlite, {kKeyUp, kKeyEnter}, kOutputXlsx},
      {kOutputDbase, {kKeyEnd, kKeyEnter}, kOutputSqlite},
      {kOutputWorksheet, {kKeyHome, kKeyEnter}, kOutputDbase},
      {kOutputDbase, {kKeyPageDown, kKeyEnter}, kOutputSqlite},
      {kOutputQuillmere, {kKeyUp, kKeyEnter}, kOutputDbase},
  };
  for (const Case& c : cases) {
    MainFixture m;
    m.settings.OutputType = c.start;
    m.Press({kKeyTab, kKeyEnter});
    for (std::uint16_t key : c.keys) m.keys.Push(key);
    m.keys.Push(kKeyF4);
    EXPECT_EQ(m.Run(), MainCommand::kGo);
    EXPECT_EQ(m.settings.OutputType, c.expected) << c.start << " " << c.keys.front();
    // Every key given to the list was read while it was open.
    for (std::size_t i = 0; i < c.keys.size(); ++i) EXPECT_TRUE(OutputTypeListShown(m.Before(2 + i)));
    EXPECT_FALSE(OutputTypeListShown(m.Last()));
  }
}

TEST(MainScreenTest, AnOutputTypeOutsideTheListShowsBlankAndIsKeptUntilOneIsPicked) {
  MainFixture m;
  m.settings.OutputType = 0;
  m.Press({kKeyTab, kKeyF4});
  EXPECT_EQ(m.Run(), MainCommand::kGo);
  EXPECT_EQ(m.settings.OutputType, 0);
  EXPECT_EQ(OutputTypeField(m.Before(0)), Repeat(" ", 40));

  MainFixture picked;
  picked.settings.OutputType = 9;
  picked.Press({kKeyTab, kKeyEnter, kKeyEnter, kKeyEsc});
  EXPECT_EQ(picked.Run(), MainCommand::kQuit);
  EXPECT_EQ(picked.settings.OutputType, kOutputDbase);  // the list opened on its first entry
}

class MainScreenInputFile : public testing::Test {
 protected:
  MainScreenInputFile() {
    m.files.SetFile("C:\\GEN\\SMITH.GED", "x");
    m.files.SetFile("C:\\GEN\\JONES.GED", "x");
    m.files.SetFile("C:\\GEN\\NOTES.TXT", "x");
    m.files.SetFile("C:\\GEN\\OLD\\X.GED", "x");
  }
  // Enter in the input field with `mask` there, then the keys for the
  // directory list (it ends on Esc when the keys run out), then F4.
  MainCommand EnterOn(const std::string& mask, std::initializer_list<std::uint16_t> list_keys) {
    m.settings.InputMask = mask;
    m.keys.Push(kKeyEnter);
    m.Press(list_keys);
    m.keys.Push(kKeyF4);
    return m.Run();
  }
  std::optional<std::string> HeaderOnOpening() const { return DirectoryListHeader(m.Before(1)); }

  MainFixture m;
};

TEST_F(MainScreenInputFile, AWildcardMaskOpensTheListUnderTheMask) {
  m.files.SetFile("A:\\ONE.GED", "x");
  EXPECT_EQ(EnterOn("A:*.GED", {kKeyEsc}), MainCommand::kGo);
  EXPECT_EQ(HeaderOnOpening(), " A:*.GED ");
  EXPECT_NE(Row(m.Before(1), 5, 5, 75).find("ONE.GED"), std::string::npos);
  EXPECT_EQ(m.settings.InputMask, "A:*.GED");
}

// The list is opened for the directory's files; Esc gives the field back
// as it was typed, without the "*" the list was opened with.
TEST_F(MainScreenInputFile, ADirectoryIsListedWithAStarAndEscGivesItBackAsTyped) {
  EXPECT_EQ(EnterOn("C:\\GEN\\", {kKeyEsc}), MainCommand::kGo);
  EXPECT_EQ(HeaderOnOpening(), " C:\\GEN\\*.GED ");
  EXPECT_EQ(m.settings.InputMask, "C:\\GEN\\");
  EXPECT_EQ(InputField(m.Last()), Padded("C:\\GEN\\", 60));
}

TEST_F(MainScreenInputFile, TheStarNeverTakesTheMaskPastItsCapacity) {
  std::string full = "C:\\" + std::string(kMaskCapacity - 4, 'D') + "\\";
  ASSERT_EQ(full.size(), kMaskCapacity);
  EnterOn(full, {kKeyEsc});
  EXPECT_EQ(m.settings.InputMask, full);
}

TEST_F(MainScreenInputFile, AMissingNameWithoutExtensionIsListedWithGedButKeptWithout) {
  EXPECT_EQ(EnterOn("C:\\GEN\\SMITH", {kKeyEsc}), MainCommand::kGo);
  EXPECT_EQ(HeaderOnOpening(), " C:\\GEN\\SMITH.GED ");
  EXPECT_EQ(m.settings.InputMask, "C:\\GEN\\SMITH");
}

TEST_F(MainScreenInputFile, AnExistingFileOpensNoListAndEnterGoesOn) {
  EXPECT_EQ(EnterOn("C:\\GEN\\NOTES.TXT", {}), MainCommand::kGo);
  ASSERT_EQ(m.keys.Snapshots().size(), 2U);
  EXPECT_FALSE(DirectoryListHeader(m.Last()));
  EXPECT_EQ(m.Last().CursorState().row, 21);  // on the output type
  EXPECT_EQ(m.settings.InputMask, "C:\\GEN\\NOTES.TXT");
}

TEST_F(MainScreenInputFile, LeavingTheFieldByAnyOtherKeyOpensNoList) {
  for (std::uint16_t key : {kKeyTab, kKeyShiftTab, kKeyDown, kKeyUp, kKeyCtrlX, kKeyCtrlE, kKeyF4}) {
    MainFixture fresh;
    fresh.settings.InputMask = "C:\\GEN\\";
    fresh.Press({key, kKeyF4});
    fresh.Run();
    for (const CellScreen& s : fresh.keys.Snapshots()) EXPECT_FALSE(DirectoryListHeader(s)) << key;
    EXPECT_EQ(fresh.settings.InputMask, "C:\\GEN\\") << key;
  }
}

TEST_F(MainScreenInputFile, AFileChosenInTheListBecomesTheMask) {
  // The list shows "..", "OLD\", then JONES.GED and SMITH.GED.
  EXPECT_EQ(EnterOn("C:\\GEN\\*.GED", {kKeyDown, kKeyDown, kKeyDown, kKeyEnter}), MainCommand::kGo);
  EXPECT_EQ(m.settings.InputMask, "C:\\GEN\\SMITH.GED");
  EXPECT_EQ(InputField(m.Last()), Padded("C:\\GEN\\SMITH.GED", 60));
  EXPECT_FALSE(DirectoryListHeader(m.Last()));
  EXPECT_EQ(m.Last().CursorState().row, 21);
}

TEST_F(MainScreenInputFile, AFileChosenInASubdirectoryKeepsItsPath) {
  EXPECT_EQ(EnterOn("C:\\GEN\\", {kKeyDown, kKeyEnter, kKeyDown, kKeyEnter}), MainCommand::kGo);
  EXPECT_EQ(m.settings.InputMask, "C:\\GEN\\OLD\\X.GED");
}

TEST_F(MainScreenInputFile, AMissingDirectoryIsToldByTheListAndTheFormGoesOn) {
  EXPECT_EQ(EnterOn("C:\\NONE\\", {kKeyEnter}), MainCommand::kGo);
  EXPECT_NE(m.Before(1).RowText(12).find("Path not found"), std::string::npos);
  EXPECT_EQ(m.settings.InputMask, "C:\\NONE\\");
  EXPECT_EQ(m.Last().CursorState().row, 21);
}

TEST_F(MainScreenInputFile, TypedLowerCaseIsUpperCasedBeforeTheListOpens) {
  m.settings.InputMask = "A:*.GED";
  m.keys.Type("c:\\gen\\");
  m.Press({kKeyEnter, kKeyEsc, kKeyEsc});
  EXPECT_EQ(m.Run(), MainCommand::kQuit);
  EXPECT_EQ(DirectoryListHeader(m.Before(8)), " C:\\GEN\\*.GED ");
  EXPECT_EQ(m.settings.InputMask, "C:\\GEN\\");
}

TEST(ListMaskTest, AddsGedOnlyWhenTheLastComponentHasNoExtension) {
  struct Case {
    const char* mask;
    const char* expected;
  };
  for (Case c : {Case{"A:*.GED", "A:*.GED"}, Case{"C:\\GEN\\*", "C:\\GEN\\*.GED"},
                 Case{"C:\\GEN.OLD\\SMITH", "C:\\GEN.OLD\\SMITH.GED"}, Case{"C:\\GEN\\*.*", "C:\\GEN\\*.*"},
                 Case{"SMITH", "SMITH.GED"}, Case{"A:SMITH", "A:SMITH.GED"}, Case{"C:/GEN/X", "C:/GEN/X.GED"}})
    EXPECT_EQ(ListMask(c.mask), c.expected) << c.mask;
}

}  // namespace
}  // namespace talmo
