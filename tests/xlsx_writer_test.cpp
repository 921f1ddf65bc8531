#include "writers/xlsx_writer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "conversion/thread_plan.h"
#include "input/input_channel.h"
#include "tests/support/memory_file_system.h"
#include "output/byte_sink.h"
#include "conversion_fixture.h"
#include "test_support.h"
#include "writers/field_set.h"

// The workbook writer alone, in memory: a sheet full goes on in the next
// one with its titles, control characters survive, and the temporary file
// is gone whatever happens. The workbook is read back by openpyxl.
namespace talmo {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WantOnly;
using test::WriteFile;

// Each sheet's name and its rows, values joined by "|", a row a line.
std::string ReadBack(const TempDir& dir, const std::string& workbook) {
  WriteFile(dir / "BOOK.XLSX", workbook);
  test::RunOptions options;
  options.directory = dir.Path();
  const test::RunResult r = test::RunProgram(
      "/usr/bin/python3",
      {"-c",
       "import openpyxl\n"
       "book = openpyxl.load_workbook('BOOK.XLSX')\n"
       "for sheet in book:\n"
       "    print(sheet.title, sheet.freeze_panes, sheet.auto_filter.ref)\n"
       "    for row in sheet.iter_rows():\n"
       "        print('|'.join('' if c.value is None else c.value for c in row))\n"},
      options);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

// Files the writer left in the temporary directory.
int LeftIn(const TempDir& dir) {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator(dir.Path()), {}));
}

class Workbook : public ::testing::Test {
 protected:
  Workbook() {
    SetDefaults(settings);
    WantOnly(settings.IgiWanted, {IgiField::SURNAME, IgiField::GIVEN_NAME});
    setenv("TMPDIR", tmp.Path().c_str(), 1);
  }
  ~Workbook() override { unsetenv("TMPDIR"); }

  void Row(XlsxWriter& writer, std::string surname, std::string given, std::int64_t row) {
    IgiRecord r;
    r.Surname = surname;
    r.GivenName = given;
    FieldValues values;
    values.Take(r, settings.IgiWanted.data());
    writer.WriteRow(values, {row + 1, row});
  }

  Settings settings;
  TempDir tmp;
  TempDir out;
  std::ostringstream notes;
};

TEST_F(Workbook, AFullSheetGoesOnInTheNextWithItsTitlesAndSaysSo) {
  MemorySink sink;
  {
    XlsxWriter writer(sink, IgiFieldSet(settings), true, CharacterSet::kUtf8, &notes, 3);
    writer.WriteHeader();
    for (int i = 0; i < 5; ++i) Row(writer, "S" + std::to_string(i), i == 1 ? "" : "G", i);
    writer.WriteTrailer(5);
    writer.Finish();
  }
  EXPECT_EQ(ReadBack(out, sink.Bytes()),
            "Sheet1 A2 A1:B3\nSurname|Given name\nS0|G\nS1|\n"
            "Sheet2 A2 A1:B3\nSurname|Given name\nS2|G\nS3|G\n"
            "Sheet3 A2 A1:B2\nSurname|Given name\nS4|G\n");
  EXPECT_EQ(notes.str(),
            "Sheet1 of the workbook is full (3 rows): the records go on in Sheet2\n"
            "Sheet2 of the workbook is full (3 rows): the records go on in Sheet3\n");
  EXPECT_EQ(LeftIn(tmp), 0);
}

TEST_F(Workbook, WithoutTitlesASheetIsAllRecords) {
  MemorySink sink;
  {
    XlsxWriter writer(sink, IgiFieldSet(settings), false, CharacterSet::kUtf8, &notes, 2);
    writer.WriteHeader();
    for (int i = 0; i < 3; ++i) Row(writer, "S" + std::to_string(i), "G", i);
    writer.WriteTrailer(3);
    writer.Finish();
  }
  EXPECT_EQ(ReadBack(out, sink.Bytes()), "Sheet1 None None\nS0|G\nS1|G\nSheet2 None None\nS2|G\n");
}

TEST_F(Workbook, ControlCharactersAndMarkupMakeAWorkbookThatOpens) {
  MemorySink sink;
  {
    XlsxWriter writer(sink, IgiFieldSet(settings), false, CharacterSet::kUtf8, &notes);
    writer.WriteHeader();
    Row(writer, "a\x01z<&>", "\"q\"", 0);
    writer.WriteTrailer(1);
    writer.Finish();
  }
  // Excel's escape of a control character, which openpyxl leaves as it is.
  EXPECT_EQ(ReadBack(out, sink.Bytes()), "Sheet1 None None\na_x0001_z<&>|\"q\"\n");
}

// Text that Excel would read as its escape of a character: the sheet holds
// it with the opening underscore escaped, and read as Excel reads it
// (openpyxl's un-escape, which its cell reader leaves out) it is the text
// as written. Runs that are no escape stay as they are.
TEST_F(Workbook, LiteralEscapesShowAsWritten) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"_x0041_", "_x005F_x0041_"},
      {"a_x00e9_b", "a_x005F_x00e9_b"},
      {"_x0041_x0042_", "_x005F_x0041_x005F_x0042_"},
      {"_x005F_", "_x005F_x005F_"},
      {"_x12345.txt", "_x12345.txt"},
      {"_X0041_ _x004g_ _x041_", "_X0041_ _x004g_ _x041_"},
      // A control character's escape would complete the run before it.
      {"_x0041\x01", "_x005F_x0041_x0001_"},
      {"a_x00e9\r", "a_x005F_x00e9_x000D_"},
      {"_x0041\x1F_x0042_", "_x005F_x0041_x001F__x005F_x0042_"},
      {"\x01x0041_", "_x0001_x0041_"},
      {"_x004\x01", "_x004_x0001_"},
      {"_x0041\tz", "_x0041\tz"},  // a tab is no escape
  };
  MemorySink sink;
  {
    XlsxWriter writer(sink, IgiFieldSet(settings), false, CharacterSet::kUtf8, &notes);
    writer.WriteHeader();
    for (std::size_t i = 0; i < cases.size(); ++i) Row(writer, cases[i].first, "G", static_cast<std::int64_t>(i));
    writer.WriteTrailer(static_cast<std::int64_t>(cases.size()));
    writer.Finish();
  }
  WriteFile(out / "BOOK.XLSX", sink.Bytes());
  test::RunOptions options;
  options.directory = out.Path();
  const test::RunResult r = test::RunProgram(
      "/usr/bin/python3",
      {"-c",
       "import re, zipfile, openpyxl\n"
       "from openpyxl.utils.escape import unescape\n"
       "xml = zipfile.ZipFile('BOOK.XLSX').read('xl/worksheets/sheet1.xml').decode()\n"
       "for t in re.findall(r'<c r=\"A\\d+\"[^>]*><is><t>([^<]*)</t>', xml): print(t)\n"
       "for row in openpyxl.load_workbook('BOOK.XLSX').active.iter_rows(max_col=1): print(unescape(row[0].value))\n"},
      options);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string want;
  for (const auto& c : cases) want += c.second + "\n";
  for (const auto& c : cases) want += c.first + "\n";
  EXPECT_EQ(r.out, want);
}

TEST_F(Workbook, AStoppedFileKeepsItsRowsAndAnUnfinishedOneLeavesNoTemporary) {
  MemorySink stopped;
  {
    XlsxWriter writer(stopped, IgiFieldSet(settings), true, CharacterSet::kUtf8, &notes);
    writer.WriteHeader();
    Row(writer, "S", "G", 0);
    EXPECT_EQ(LeftIn(tmp), 1);
    writer.Finish();  // no trailer
    EXPECT_EQ(LeftIn(tmp), 0);
  }
  EXPECT_EQ(ReadBack(out, stopped.Bytes()), "Sheet1 A2 A1:B2\nSurname|Given name\nS|G\n");

  // Ended by an error before its end: nothing reaches the sink.
  MemorySink abandoned;
  {
    XlsxWriter writer(abandoned, IgiFieldSet(settings), true, CharacterSet::kUtf8, &notes);
    writer.WriteHeader();
    Row(writer, "S", "G", 0);
  }
  EXPECT_EQ(abandoned.Bytes(), "");
  EXPECT_EQ(LeftIn(tmp), 0);
}

// Conversion threads would each make a workbook of their own: a plan with
// threads still converts a workbook line by line, into one whole file.
TEST_F(Workbook, IsNeverMadeByConversionThreads) {
  EXPECT_TRUE(MakesItsOwnFile(kOutputXlsx));
  EXPECT_FALSE(MakesItsOwnFile(kOutputCsv));
  const std::string extract = test::BodyRepeated(test::Sample("KOWALSKI.GED"), 50);
  settings.OutputType = kOutputXlsx;
  WantOnly(settings.SsdiWanted, {SsdiField::SURNAME});
  MemoryFileSystem fs;
  fs.SetFile("A:IN.GED", extract);
  InputChannel input(fs);
  ASSERT_EQ(input.Open("A:IN.GED"), 0);
  test::WindowedConversion conversion;
  const ThreadPlan plan{3, 700, 3, WritingThreadShare::kSharesWhileWaiting};
  const ConversionResult result = conversion.Run(IndexKind::SSDI, settings, input, &plan);
  EXPECT_EQ(result.counts.records, 200);
  const std::string rows = ReadBack(out, conversion.sink.Bytes());
  EXPECT_TRUE(rows.starts_with("Sheet1 A2 A1:A201\nSurname\nKowalski\nKowalski\nNovak\nDelgado Ruiz\nKowalski\n"))
      << rows;
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 202);
  EXPECT_EQ(LeftIn(tmp), 0);
}

}  // namespace
}  // namespace talmo
