#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "config/settings.h"
#include "control/driver.h"
#include "platform/cell_screen.h"
#include "platform/io_result.h"
#include "platform/key_source.h"
#include "screen_rows.h"
#include "screen_text.h"
#include "test_support.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/memory_file_system.h"
#include "ui/palette.h"

// The whole interactive program in-process: title, main screen, editor,
// conversions and their questions, on an in-memory screen and disk, with
// keys typed by someone who looks at each screen before typing.
namespace talmo {
namespace {

using test::Crlf;
using test::HexDiff;
using test::Row;
using test::RowUtf8;
using test::Shows;

// Keys in batches: a batch arrives only when the program waits for a key
// and none is waiting, as a user types after seeing what the screen asks.
// The screen is kept as it stood at each such wait. Waiting past the last
// batch gives Esc, so a loop that waits always ends; the test sees it.
class PacedKeys final : public KeySource {
 public:
  explicit PacedKeys(const CellScreen& screen) : screen_(screen) {}

  void Then(std::initializer_list<std::uint16_t> batch) { batches_.emplace_back(batch); }
  void Then(std::vector<std::uint16_t> batch) { batches_.push_back(std::move(batch)); }

  bool KeyWaiting() override { return !waiting_.empty(); }
  std::uint16_t ReadKey() override {
    if (waiting_.empty()) {
      waits_.push_back(screen_);
      if (batches_.empty()) {
        ++reads_past_script_;
        return kKeyEsc;
      }
      waiting_.assign(batches_.front().begin(), batches_.front().end());
      batches_.pop_front();
    }
    const std::uint16_t key = waiting_.front();
    waiting_.pop_front();
    return key;
  }
  bool Interactive() const override { return true; }
  void Present() override { presented_.push_back(screen_); }

  // The screen each time the program waited; a test may clear them.
  std::vector<CellScreen>& Waits() { return waits_; }
  // The screen each time the program showed it without reading a key.
  const std::vector<CellScreen>& Presented() const { return presented_; }
  int ReadsPastScript() const { return reads_past_script_; }
  // Forgets the waits and the reads past the script, for the next case.
  void Forget() {
    waits_.clear();
    presented_.clear();
    reads_past_script_ = 0;
  }

 private:
  std::vector<CellScreen> waits_;
  std::vector<CellScreen> presented_;
  int reads_past_script_ = 0;
  const CellScreen& screen_;
  std::deque<std::vector<std::uint16_t>> batches_;
  std::deque<std::uint16_t> waiting_;
};

// What the screen asks, by the header or label it shows.
bool ShowsMainScreen(const CellScreen& s) {
  return Row(s, 1).find(" TALMO(tm) version 2.0 ") != std::string::npos &&
         Row(s, 25).find(" F4 - GO, F5 - Edit Config ") != std::string::npos && Row(s, 4, 3, 17) == "Input File(s) :";
}
bool ShowsTitle(const CellScreen& s) { return RowUtf8(s, 19).find("Press any key to continue") != std::string::npos; }
bool ShowsProgressWindow(const CellScreen& s) {
  return Row(s, 7, 23, 23) == "┌" && Row(s, 18, 57, 57) == "┘" &&
         Row(s, 16, 25, 55) == "0%      .     50%     .    100%";
}
// The choice box's answer on `row` is the highlighted one.
bool Highlighted(const CellScreen& s, int row, int column) {
  return s.At(row, column).attr == Palette{}.Attr(Role::kHighlight);
}

constexpr std::uint16_t Key(char c) { return static_cast<std::uint8_t>(c); }

// One IGI entry of 10 lines: a christening with the father, then the family
// record; its record is written when the next level-0 line is read.
constexpr std::string_view kEntry =
    "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 CHR\n2 DATE 12 MAR 1850\n"
    "0 @I2@ INDI\n1 NAME William /Smith/\n1 SEX M\n"
    "0 @F1@ FAM\n1 CHIL @I1@\n";
constexpr int kEntryLines = 10;
std::string IgiOfEntries(int entries) {
  return Crlf("0 HEAD\n1 SOUR IGI\n" + test::Repeat(kEntry, static_cast<std::size_t>(entries)) + "0 TRLR\n");
}

class InteractiveFlow : public ::testing::Test {
 protected:
  InteractiveFlow() { SetDefaults(settings_); }

  void Put(const std::string& name, const std::string& bytes) {
    inputs_.emplace_back(name, bytes);
    fs_.SetFile(name, bytes);
  }
  // A fresh start for the next case of a table.
  void Reset() {
    for (const std::string& name : fs_.FileNames()) fs_.Remove(name);
    inputs_.clear();
    keys_.Forget();
    notes_.str("");
  }
  void SaveSettings() { fs_.SetFile("A:TALMO.CFG", EncodeConfiguration(settings_)); }
  int Run(std::initializer_list<const char*> more = {}) {
    Driver driver(
        {.fs = fs_, .screen = screen_, .keys = keys_, .clock = clock_, .notes = &notes_, .ahead = &kNoFilesAhead});
    std::vector<std::string> parameters = {"C=A:TALMO.CFG"};
    for (const char* parameter : more) parameters.emplace_back(parameter);
    return driver.Run(parameters);
  }
  // What /GO with no terminal writes for the same inputs and `settings`.
  std::string BatchOutput(const Settings& settings, const std::string& output_name) {
    MemoryFileSystem fs;
    for (const auto& [name, bytes] : inputs_) fs.SetFile(name, bytes);
    fs.SetFile("A:TALMO.CFG", EncodeConfiguration(settings));
    CellScreen screen;
    NoKeys keys;
    Driver driver({.fs = fs, .screen = screen, .keys = keys, .clock = clock_, .ahead = &kNoFilesAhead});
    const std::vector<std::string> parameters = {"/GO", "C=A:TALMO.CFG"};
    EXPECT_EQ(driver.Run(parameters), 0);
    const std::string* bytes = fs.Find(output_name);
    return bytes != nullptr ? *bytes : "(no " + output_name + ")";
  }
  std::string Output(const std::string& name) const {
    const std::string* bytes = fs_.Find(name);
    return bytes != nullptr ? *bytes : "(no " + name + ")";
  }

  Settings settings_;
  MemoryFileSystem fs_;
  CellScreen screen_;
  PacedKeys keys_{screen_};
  FixedClock clock_{{1997, 3, 14}};
  std::ostringstream notes_;
  std::vector<std::pair<std::string, std::string>> inputs_;
};

TEST_F(InteractiveFlow, TitleThenMainScreenF4ConvertsAsBatchAndQuitEnds) {
  Put("A:SMITH.GED", test::Sample("SMITH.GED"));
  Put("A:KOWALSKI.GED", test::Sample("KOWALSKI.GED"));
  keys_.Then({Key('x'), kKeyF4});  // the F4 typed on the title is not meant for the main screen
  keys_.Then({kKeyF4});
  keys_.Then({kKeyEnter});
  EXPECT_EQ(Run(), 0);

  ASSERT_EQ(keys_.Waits().size(), 3u);
  EXPECT_EQ(keys_.ReadsPastScript(), 0);
  EXPECT_TRUE(ShowsTitle(keys_.Waits()[0]));
  EXPECT_TRUE(ShowsMainScreen(keys_.Waits()[1]));
  // " Processing Complete " (21 wide): interior columns 30 to 51, rows 11 to 13,
  // over the main screen, with "Quit TALMO" highlighted.
  const CellScreen& complete = keys_.Waits()[2];
  EXPECT_EQ(Row(complete, 10, 29, 52), "┌ Processing Complete ─┐");
  EXPECT_EQ(Row(complete, 11, 30, 51), "Convert more files    ");
  EXPECT_EQ(Row(complete, 12, 30, 51), "Quit TALMO            ");
  EXPECT_TRUE(Highlighted(complete, 12, 30));
  EXPECT_FALSE(Highlighted(complete, 11, 30));

  // The end clears the screen.
  for (int row = 1; row <= CellScreen::kRows; ++row) EXPECT_EQ(Row(screen_, row), std::string(80, ' ')) << row;
  SetDefaults(settings_);
  EXPECT_EQ(HexDiff(BatchOutput(settings_, "A:SMITH.DBF"), Output("A:SMITH.DBF")), "");
  EXPECT_EQ(HexDiff(BatchOutput(settings_, "A:KOWALSKI.DBF"), Output("A:KOWALSKI.DBF")), "");
  EXPECT_EQ(notes_.str().find("SMITH.GED (IGI) -> SMITH.DBF: "), 0u) << notes_.str();
  EXPECT_NE(notes_.str().find("KOWALSKI.GED (SSDI) -> KOWALSKI.DBF: "), std::string::npos) << notes_.str();
}

TEST_F(InteractiveFlow, ConvertMoreAndContinueReturnToTheMainScreen) {
  keys_.Then({kKeyEnter});
  keys_.Then({kKeyF4});    // no input file: Processing Complete at once, no failure
  keys_.Then({Key('c')});  // Convert more files
  keys_.Then({kKeyEsc});   // the quit question
  keys_.Then({Key('C')});  // Continue
  keys_.Then({kKeyEsc});
  keys_.Then({kKeyEnter});  // Quit TALMO, the default
  EXPECT_EQ(Run(), 0);

  ASSERT_EQ(keys_.Waits().size(), 7u);
  EXPECT_EQ(keys_.ReadsPastScript(), 0);
  const std::vector<CellScreen>& w = keys_.Waits();
  EXPECT_EQ(Row(w[2], 10, 29, 52), "┌ Processing Complete ─┐");
  EXPECT_TRUE(ShowsMainScreen(w[3]));
  // The quit question: no header, interior columns 35 to 45, rows 11 to 13.
  for (int i : {4, 6}) {
    EXPECT_EQ(Row(w[static_cast<std::size_t>(i)], 10, 34, 46), "┌───────────┐") << i;
    EXPECT_EQ(Row(w[static_cast<std::size_t>(i)], 11, 35, 45), "Continue   ") << i;
    EXPECT_TRUE(Highlighted(w[static_cast<std::size_t>(i)], 12, 35)) << i;
  }
  EXPECT_TRUE(ShowsMainScreen(w[5]));
  EXPECT_EQ(Row(w[5], 10, 34, 46).find("┌"), std::string::npos);
}

TEST_F(InteractiveFlow, AWidthEditedInTheEditorIsUsedByTheNextConversion) {
  Put("A:SMITH.GED", test::Sample("SMITH.GED"));
  SaveSettings();
  const std::string saved = Output("A:TALMO.CFG");
  keys_.Then({Key(' ')});
  keys_.Then({kKeyF5});
  // To the width of the first IGI field (the sixth field), 7 in it, then Esc.
  keys_.Then({kKeyTab, kKeyTab, kKeyTab, kKeyTab, kKeyTab, Key('7'), kKeyTab, kKeyEsc});
  keys_.Then({kKeyF4});
  keys_.Then({kKeyEnter});
  EXPECT_EQ(Run(), 0);

  ASSERT_EQ(keys_.Waits().size(), 5u);
  EXPECT_NE(Row(keys_.Waits()[2], 2).find(" TALMO(tm) version 2.0 Edit Configuration "), std::string::npos);
  EXPECT_TRUE(ShowsMainScreen(keys_.Waits()[3]));
  Settings edited = settings_;
  edited.IgiLayout[0].Width = 7;
  const std::string expected = BatchOutput(edited, "A:SMITH.DBF");
  EXPECT_NE(HexDiff(BatchOutput(settings_, "A:SMITH.DBF"), expected), "");  // the edit shows in the table
  EXPECT_EQ(HexDiff(expected, Output("A:SMITH.DBF")), "");
  EXPECT_EQ(Output("A:TALMO.CFG"), saved);  // only F2 saves
}

TEST_F(InteractiveFlow, TheCommandLinesTypeIsShownAndUsedAndSavedOnlyFromTheEditor) {
  Put("A:SMITH.GED", test::Sample("SMITH.GED"));
  SaveSettings();
  const std::string saved = Output("A:TALMO.CFG");
  keys_.Then({Key(' ')});
  keys_.Then({kKeyF4});
  keys_.Then({kKeyEnter});
  EXPECT_EQ(Run({"T=CSV"}), 0);
  ASSERT_EQ(keys_.Waits().size(), 3u);
  EXPECT_EQ(Row(keys_.Waits()[1], 21, 17, 42), "CSV (UTF-8)         <.CSV>");
  EXPECT_TRUE(Output("A:SMITH.CSV").starts_with("\xEF\xBB\xBFSurname,")) << Output("A:SMITH.CSV");
  EXPECT_EQ(Output("A:TALMO.CFG"), saved);

  // A save from the editor writes what it shows: the loaded file with this
  // run's type.
  keys_.Waits().clear();
  keys_.Then({Key(' ')});
  keys_.Then({kKeyF5});
  keys_.Then({kKeyF2});
  keys_.Then({kKeyEnter});  // the save prompt, on this run's configuration file
  keys_.Then({kKeyF4});     // the editor is done
  keys_.Then({kKeyEsc});    // the main screen
  keys_.Then({kKeyEnter});  // Quit TALMO
  EXPECT_EQ(Run({"T=7"}), 0);
  Settings expected = settings_;
  expected.OutputType = kOutputXlsx;
  EXPECT_EQ(HexDiff(EncodeConfiguration(expected), Output("A:TALMO.CFG")), "");
}

TEST_F(InteractiveFlow, AFileOfUnknownKindIsAskedAboutOverTheProgressWindow) {
  for (std::uint16_t answer : {Key('s'), kKeyEnter}) {
    SCOPED_TRACE(answer);
    Reset();
    fs_.SetFile("A:ODD.GED", Crlf("0 @I1@ INDI\n1 NAME John /Smith/\n"));
    keys_.Then({Key(' ')});
    keys_.Then({kKeyF4});
    keys_.Then({answer});
    keys_.Then({kKeyEnter});
    EXPECT_EQ(Run(), 0);

    ASSERT_EQ(keys_.Waits().size(), 4u);
    const CellScreen& asked = keys_.Waits()[2];
    // A 49-character prompt: interior columns 16 to 65, rows 11 to 14.
    EXPECT_EQ(Row(asked, 10, 15, 66), "┌ ODD.GED is of unknown type.  Please choose one. ─┐");
    EXPECT_EQ(Row(asked, 11, 16, 18), "IGI");
    EXPECT_EQ(Row(asked, 13, 16, 32), "Skip to next file");
    EXPECT_TRUE(Highlighted(asked, 13, 16));
    EXPECT_TRUE(ShowsProgressWindow(asked));
    EXPECT_EQ(Output("A:ODD.DBF"), "");
    EXPECT_EQ(Row(keys_.Waits()[3], 10, 29, 52), "┌ Processing Complete ─┐");
  }
}

// Esc after the k-th line read: every key queued behind F4 is taken one per
// line, so the Esc is seen right after line k, before the line is used.
struct StopCase {
  std::uint16_t answer;
  int stop_line;
  bool stops;
  int records_kept;
};

TEST_F(InteractiveFlow, EscDuringAConversionAsksAndNextFileKeepsTheLinesBefore) {
  constexpr int kEntries = 40;
  // Line 2 + 10m + 1 is entry m + 1's first line: entry m is still open.
  // One line later that line has closed it and its record is written.
  const StopCase cases[] = {
      {Key('n'), 2 + kEntryLines * 12 + 1, true, 11},
      {Key('N'), 2 + kEntryLines * 12 + 2, true, 12},
      {kKeyEnter, 2 + kEntryLines * 12 + 2, false, kEntries},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.stop_line);
    Reset();
    Put("A:BIG.GED", IgiOfEntries(kEntries));
    Put("A:SMITH.GED", test::Sample("SMITH.GED"));
    std::vector<std::uint16_t> converting = {kKeyF4};
    converting.insert(converting.end(), static_cast<std::size_t>(c.stop_line - 1), Key('x'));
    converting.push_back(kKeyEsc);
    keys_.Then({Key(' ')});
    keys_.Then(converting);
    keys_.Then({c.answer});
    keys_.Then({kKeyEnter});
    EXPECT_EQ(Run(), 0);

    ASSERT_EQ(keys_.Waits().size(), 4u);
    const CellScreen& asked = keys_.Waits()[2];
    // "Processing Stopped": interior columns 31 to 49, rows 11 to 13, with
    // "Continue" highlighted, over the progress window showing the lines read.
    EXPECT_EQ(Row(asked, 10, 30, 50), "┌Processing Stopped─┐");
    EXPECT_EQ(Row(asked, 11, 31, 38), "Continue");
    EXPECT_TRUE(Highlighted(asked, 11, 31));
    EXPECT_TRUE(ShowsProgressWindow(asked));
    EXPECT_EQ(Row(asked, 8, 25, 55).find("Processing BIG.GED (IGI)"), 3u);
    EXPECT_EQ(Row(asked, 11, 51, 55), "  " + std::to_string(c.stop_line));  // right of the box
    EXPECT_EQ(Row(keys_.Waits()[3], 10, 29, 52), "┌ Processing Complete ─┐");

    const std::string full = BatchOutput(settings_, "A:BIG.DBF");
    const std::string got = Output("A:BIG.DBF");
    // The record count at 4 to 7, header and record sizes at 8 and 10.
    const auto u16 = [&](std::size_t at) {
      return static_cast<std::size_t>(static_cast<unsigned char>(full[at]) |
                                      (static_cast<unsigned char>(full[at + 1]) << 8));
    };
    ASSERT_GT(full.size(), 12u);
    if (c.stops) {
      std::string prefix = full.substr(0, u16(8) + static_cast<std::size_t>(c.records_kept) * u16(10));
      prefix.replace(4, 4, std::string(4, '\0'));  // never filled in, and no end byte
      EXPECT_EQ(HexDiff(prefix, got), "");
      EXPECT_NE(
          notes_.str().find("BIG.GED (IGI) -> BIG.DBF: " + std::to_string(c.records_kept) + " records, stopped\n"),
          std::string::npos)
          << notes_.str();
    } else {
      EXPECT_EQ(HexDiff(full, got), "");
    }
    // The next file is converted as usual.
    EXPECT_EQ(HexDiff(BatchOutput(settings_, "A:SMITH.DBF"), Output("A:SMITH.DBF")), "");
  }
}

TEST_F(InteractiveFlow, FilesPassedOverAreToldBeforeProcessingComplete) {
  // Tables named as their outputs would be: each would replace itself.
  Put("A:SMITH.DBF", test::Sample("SMITH.GED"));
  Put("A:KOWALSKI.DBF", test::Sample("KOWALSKI.GED"));
  settings_.InputMask = "A:*.DBF";
  SaveSettings();
  keys_.Then({Key(' ')});
  keys_.Then({kKeyF4});
  keys_.Then({Key(' ')});
  keys_.Then({kKeyEnter});
  EXPECT_EQ(Run(), kExitFilesPassedOver);

  ASSERT_EQ(keys_.Waits().size(), 4u);
  EXPECT_EQ(keys_.ReadsPastScript(), 0);
  const CellScreen& told = keys_.Waits()[2];
  EXPECT_TRUE(Shows(told, " 2 files passed over "));
  EXPECT_TRUE(Shows(told, " SMITH.DBF skipped: its output A:SMITH.DBF is an input file "));
  EXPECT_TRUE(Shows(told, " KOWALSKI.DBF skipped: its output A:KOWALSKI.DBF is an input file "));
  EXPECT_FALSE(Shows(told, "Processing Complete"));
  EXPECT_EQ(Row(keys_.Waits()[3], 10, 29, 52), "┌ Processing Complete ─┐");
  EXPECT_FALSE(Shows(keys_.Waits()[3], "passed over"));
  EXPECT_NE(notes_.str().find("SMITH.DBF skipped: its output A:SMITH.DBF is an input file\n"), std::string::npos)
      << notes_.str();
  EXPECT_EQ(Output("A:SMITH.DBF"), test::Sample("SMITH.GED"));
}

TEST_F(InteractiveFlow, MoreFilesPassedOverThanTheBoxHoldsAreCounted) {
  for (int i = 1; i <= 22; ++i) Put("A:F" + std::to_string(10 + i) + ".DBF", "x");
  settings_.InputMask = "A:*.DBF";
  SaveSettings();
  keys_.Then({Key(' ')});
  keys_.Then({kKeyF4});
  keys_.Then({Key(' ')});
  keys_.Then({kKeyEnter});
  EXPECT_EQ(Run(), kExitFilesPassedOver);
  ASSERT_EQ(keys_.Waits().size(), 4u);
  const CellScreen& told = keys_.Waits()[2];
  EXPECT_NE(Row(told, 2).find(" 22 files passed over "), std::string::npos);
  EXPECT_NE(Row(told, 3).find(" F11.DBF skipped: "), std::string::npos);
  EXPECT_NE(Row(told, 21).find(" F29.DBF skipped: "), std::string::npos);
  EXPECT_NE(Row(told, 22).find(" ... and 3 more, named on standard error "), std::string::npos);
}

// F4 towards a directory that does not exist: the failure is told, and the
// main screen comes back with the session's settings, from which the user
// mends the path and converts.
TEST_F(InteractiveFlow, AnOutputPathThatDoesNotExistIsToldAndTheSessionGoesOn) {
  Put("A:SMITH.GED", test::Sample("SMITH.GED"));
  settings_.OutputPath = "A:\\NOWHERE\\";
  SaveSettings();
  keys_.Then({Key(' ')});
  keys_.Then({kKeyF5});
  keys_.Then({kKeyTab, kKeyTab, kKeyTab, kKeyTab, kKeyTab, Key('7'), kKeyTab, kKeyEsc});
  keys_.Then({kKeyF4});
  keys_.Then({Key(' ')});
  keys_.Then({kKeyTab, kKeyTab, Key('a'), Key(':'), Key('\\'), kKeyF4});
  keys_.Then({kKeyEnter});
  EXPECT_EQ(Run(), 0);

  ASSERT_EQ(keys_.Waits().size(), 7u);
  EXPECT_EQ(keys_.ReadsPastScript(), 0);
  const CellScreen& told = keys_.Waits()[4];
  EXPECT_TRUE(Shows(told, " Path not found "));
  EXPECT_TRUE(Shows(told, " Cannot create A:\\NOWHERE\\SMITH.DBF "));
  EXPECT_FALSE(ShowsProgressWindow(told));
  EXPECT_TRUE(ShowsMainScreen(keys_.Waits()[5]));
  EXPECT_EQ(Row(keys_.Waits()[5], 23, 17, 28), "A:\\NOWHERE\\ ");
  EXPECT_EQ(Row(keys_.Waits()[6], 10, 29, 52), "┌ Processing Complete ─┐");

  Settings edited = settings_;
  edited.IgiLayout[0].Width = 7;
  edited.OutputPath = "A:\\";
  EXPECT_EQ(HexDiff(BatchOutput(edited, "A:SMITH.DBF"), Output("A:SMITH.DBF")), "");
  EXPECT_EQ(notes_.str().find("talmo: cannot create A:\\NOWHERE\\SMITH.DBF"), 0u) << notes_.str();
}

// A workbook takes a while to close: after "Next file" the box is gone at
// once and the progress window says what it is doing; the keys typed
// meanwhile are the next file's, so an Esc and a second "Next file" stop it.
TEST_F(InteractiveFlow, NextFileClosesTheBoxAndTellsTheClosingAndKeepsTheKeysTypedMeanwhile) {
  settings_.OutputType = kOutputXlsx;
  SaveSettings();
  Put("A:BIG.GED", IgiOfEntries(40));
  Put("A:SMITH.GED", test::Sample("SMITH.GED"));
  std::vector<std::uint16_t> converting = {kKeyF4};
  converting.insert(converting.end(), 100, Key('x'));
  converting.push_back(kKeyEsc);
  keys_.Then({Key(' ')});
  keys_.Then(converting);
  keys_.Then({Key('N'), kKeyEsc, Key('N')});
  keys_.Then({kKeyEnter});
  EXPECT_EQ(Run(), 0);

  ASSERT_EQ(keys_.Presented().size(), 2u);
  for (const char* name : {"BIG.XLSX", "SMITH.XLSX"}) {
    SCOPED_TRACE(name);
    const CellScreen& closing = keys_.Presented()[std::string(name) == "BIG.XLSX" ? 0 : 1];
    EXPECT_TRUE(ShowsProgressWindow(closing));
    EXPECT_EQ(Row(closing, 10).find("Processing Stopped"), std::string::npos);
    EXPECT_NE(Row(closing, 15, 24, 56).find(std::string("Closing ") + name), std::string::npos);
  }
  const std::string notes = notes_.str();
  EXPECT_NE(notes.find("BIG.GED (IGI) -> BIG.XLSX: 9 records, stopped"), std::string::npos) << notes;
  EXPECT_NE(notes.find("SMITH.GED (IGI) -> SMITH.XLSX: 0 records, stopped"), std::string::npos) << notes;
  EXPECT_EQ(keys_.ReadsPastScript(), 0);
}

// A write that fails half-way through a table: the earlier file of that
// name is left as it was, and the main screen comes back.
TEST_F(InteractiveFlow, AWriteThatFailsMidFileLeavesTheEarlierFile) {
  Put("A:BIG.GED", IgiOfEntries(3000));
  Put("A:BIG.DBF", "the earlier table");
  SaveSettings();
  FaultyFileSystem faulty(fs_);
  faulty.Add({FileOp::kWrite, 2, kIoWriteError, "BIG.DBF"});
  keys_.Then({Key(' ')});
  keys_.Then({kKeyF4});
  keys_.Then({Key(' ')});
  keys_.Then({kKeyEsc});
  keys_.Then({kKeyEnter});
  Driver driver(
      {.fs = faulty, .screen = screen_, .keys = keys_, .clock = clock_, .notes = &notes_, .ahead = &kNoFilesAhead});
  const std::vector<std::string> parameters = {"C=A:TALMO.CFG"};
  EXPECT_EQ(driver.Run(parameters), 0);

  ASSERT_EQ(keys_.Waits().size(), 5u);
  EXPECT_TRUE(Shows(keys_.Waits()[2], " Error writing file "));
  EXPECT_TRUE(Shows(keys_.Waits()[2], " Cannot write A:BIG.DBF "));
  EXPECT_TRUE(ShowsMainScreen(keys_.Waits()[3]));
  EXPECT_EQ(Output("A:BIG.DBF"), "the earlier table");
  EXPECT_EQ(fs_.FileNames().size(), 3u) << "a temporary is left";  // the extract, the table, the configuration
}

// A combined output stopped with a key keeps the rows before the stop and
// goes on with the next file; it takes its name's place only at the end
// of the pass, and a write that fails leaves the earlier file.
TEST_F(InteractiveFlow, ACombinedOutputStoppedByAKeyIsWholeAtTheEndAndAFailureLeavesTheEarlierFile) {
  settings_.OutputType = kOutputCsv;
  settings_.OutputPath = "A:ALL.CSV";
  SaveSettings();
  Put("A:BIG.GED", IgiOfEntries(40));
  Put("A:SMITH.GED", test::Sample("SMITH.GED"));
  fs_.SetFile("A:ALL.CSV", "the earlier file");
  std::vector<std::uint16_t> converting = {kKeyF4};
  converting.insert(converting.end(), static_cast<std::size_t>(2 + kEntryLines * 12), Key('x'));
  converting.push_back(kKeyEsc);
  keys_.Then({Key(' ')});
  keys_.Then(converting);
  keys_.Then({Key('N')});
  keys_.Then({kKeyEnter});
  EXPECT_EQ(Run(), 0);
  const std::string notes = notes_.str();
  EXPECT_NE(notes.find("BIG.GED (IGI) -> ALL.CSV: 11 records, stopped\n"), std::string::npos) << notes;
  EXPECT_NE(notes.find("SMITH.GED (IGI) -> ALL.CSV: 5 records\n"), std::string::npos) << notes;
  EXPECT_NE(notes.find("ALL.CSV: 16 records from 2 files\n"), std::string::npos) << notes;
  const std::string csv = Output("A:ALL.CSV");
  std::size_t rows = 0;
  for (std::size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2)) ++rows;
  EXPECT_EQ(rows, 1u + 16u);  // the titles, then the rows
  EXPECT_NE(csv.find("\r\nBIG.GED,3,"), std::string::npos) << csv.substr(0, 400);
  EXPECT_NE(csv.find("\r\nSMITH.GED,8,"), std::string::npos);

  // Again, with the second file's write failing.
  Reset();
  SaveSettings();
  Put("A:BIG.GED", IgiOfEntries(6000));
  Put("A:SMITH.GED", test::Sample("SMITH.GED"));
  fs_.SetFile("A:ALL.CSV", "the earlier file");
  FaultyFileSystem faulty(fs_);
  faulty.Add({FileOp::kWrite, 2, kIoWriteError, "ALL.CSV"});
  keys_.Then({Key(' ')});
  keys_.Then({kKeyF4});
  keys_.Then({Key(' ')});
  keys_.Then({kKeyEsc});
  keys_.Then({kKeyEnter});
  Driver driver({faulty, screen_, keys_, clock_, &notes_});
  const std::vector<std::string> parameters = {"C=A:TALMO.CFG"};
  EXPECT_EQ(driver.Run(parameters), 0);
  EXPECT_EQ(Output("A:ALL.CSV"), "the earlier file");
  EXPECT_EQ(notes_.str().find("-> ALL.CSV"), std::string::npos) << notes_.str();
  EXPECT_EQ(fs_.FileNames().size(), 4u) << "a temporary is left";
}

}  // namespace
}  // namespace talmo
