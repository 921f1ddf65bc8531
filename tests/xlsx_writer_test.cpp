#include "writers/xlsx_writer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "conversion/thread_plan.h"
#include "conversion_fixture.h"
#include "input/input_channel.h"
#include "output/byte_sink.h"
#include "test_support.h"
#include "tests/support/memory_file_system.h"
#include "writers/field_set.h"

// The workbook writer alone, in memory: a sheet full goes on in the next
// one with its titles, control characters survive, and the temporary file
// is gone whatever happens. The tests read the sheets' XML out of the
// workbook; that a spreadsheet reader opens the program's workbooks and
// reads back what was written is interop_csv_xlsx.sh's.
namespace talmo {
namespace {

using test::TempDir;
using test::WantOnly;

// A deflated entry of a zip archive, `size` bytes when inflated.
std::string Inflate(const std::string& packed, std::size_t size) {
  std::string out(size, '\0');
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return "(inflateInit2 failed)";
  z.next_in = reinterpret_cast<const Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  EXPECT_EQ(status, Z_STREAM_END);
  return out;
}

// A workbook's entries by name, from the zip archive's central directory.
std::map<std::string, std::string> ZipEntries(const std::string& zip) {
  const auto u16 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(zip.at(at))) |
           static_cast<std::size_t>(static_cast<unsigned char>(zip.at(at + 1))) << 8;
  };
  const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  std::map<std::string, std::string> entries;
  const std::size_t end = zip.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos) {
    ADD_FAILURE() << "no zip archive";
    return entries;
  }
  std::size_t at = u32(end + 16);
  for (std::size_t left = u16(end + 10); left > 0; --left) {
    const std::size_t name_size = u16(at + 28);
    const std::size_t local = u32(at + 42);
    const std::string packed = zip.substr(local + 30 + u16(local + 26) + u16(local + 28), u32(at + 20));
    entries[zip.substr(at + 46, name_size)] = u16(at + 10) == 8 ? Inflate(packed, u32(at + 24)) : packed;
    at += 46 + name_size + u16(at + 30) + u16(at + 32);
  }
  return entries;
}

std::string XmlText(std::string text) {
  static const std::vector<std::pair<std::string, std::string>> kEntities{
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : kEntities) {
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, entity.size(), character);
    }
  }
  return text;
}

// Each sheet's name, its frozen pane's top left cell and its autofilter's
// range ("None" for none), then its rows, every row as wide as the
// sheet's widest, values joined by "|", a row a line. The values are the
// cells' text as the sheet holds it, Excel's escapes of characters left as
// they are.
std::string Sheets(const std::string& workbook) {
  const std::map<std::string, std::string> entries = ZipEntries(workbook);
  const auto entry = [&](const std::string& name) {
    const auto found = entries.find(name);
    EXPECT_NE(found, entries.end()) << name;
    return found == entries.end() ? std::string() : found->second;
  };
  const auto attribute = [](const std::string& xml, const std::regex& pattern) {
    std::smatch match;
    return std::regex_search(xml, match, pattern) ? match[1].str() : std::string("None");
  };
  static const std::regex kSheet(R"re(<sheet name="([^"]*)")re");
  static const std::regex kPane(R"re(<pane [^>]*topLeftCell="([^"]*)")re");
  static const std::regex kFilter(R"re(<autoFilter ref="([^"]*)")re");
  static const std::regex kCell(R"re(<c r="([A-Z]+)([0-9]+)"[^>]*><is><t[^>]*>([^<]*)</t></is></c>)re");
  const std::string book = entry("xl/workbook.xml");
  std::string out;
  int number = 0;
  for (auto sheet = std::sregex_iterator(book.begin(), book.end(), kSheet); sheet != std::sregex_iterator(); ++sheet) {
    const std::string xml = entry("xl/worksheets/sheet" + std::to_string(++number) + ".xml");
    out += (*sheet)[1].str() + " " + attribute(xml, kPane) + " " + attribute(xml, kFilter) + "\n";
    std::map<std::pair<int, int>, std::string> cells;
    int rows = 0;
    int columns = 0;
    for (auto cell = std::sregex_iterator(xml.begin(), xml.end(), kCell); cell != std::sregex_iterator(); ++cell) {
      int column = 0;
      for (const char letter : (*cell)[1].str()) column = column * 26 + (letter - 'A' + 1);
      const int row = std::stoi((*cell)[2].str());
      cells[{row, column}] = XmlText((*cell)[3].str());
      rows = std::max(rows, row);
      columns = std::max(columns, column);
    }
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        if (column > 1) out += "|";
        const auto found = cells.find({row, column});
        if (found != cells.end()) out += found->second;
      }
      out += "\n";
    }
  }
  return out;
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
  std::ostringstream notes;
};

TEST_F(Workbook, AFullSheetGoesOnInTheNextWithItsTitlesAndSaysSo) {
  MemorySink sink;
  {
    XlsxWriter writer(sink, IgiFieldSet(settings), true, CharacterSet::kUtf8, &notes, "", 3);
    writer.WriteHeader();
    for (int i = 0; i < 5; ++i) Row(writer, "S" + std::to_string(i), i == 1 ? "" : "G", i);
    writer.WriteTrailer(5);
    writer.Finish();
  }
  EXPECT_EQ(Sheets(sink.Bytes()),
            "IGI A2 A1:B3\nSurname|Given name\nS0|G\nS1|\n"
            "IGI 2 A2 A1:B3\nSurname|Given name\nS2|G\nS3|G\n"
            "IGI 3 A2 A1:B2\nSurname|Given name\nS4|G\n");
  EXPECT_EQ(notes.str(),
            "Sheet IGI of the workbook is full (3 rows): the records go on in sheet IGI 2\n"
            "Sheet IGI 2 of the workbook is full (3 rows): the records go on in sheet IGI 3\n");
  EXPECT_EQ(LeftIn(tmp), 0);
}

// A combined workbook: the second writer's sheets go into the first's
// workbook, each named after its kind and numbered when full, every row
// led by its source file and line.
TEST_F(Workbook, SheetsSharedByTwoWritersAreNamedAndNumberedAndLedByTheirSource) {
  MemorySink sink;
  SourceColumns source{"SMITH.GED", 0};
  {
    // The second writer's rows have the first's fields under the other kind's name.
    FieldSet other_kind = IgiFieldSet(settings);
    other_kind.kind = "SSDI";
    XlsxWriter first(sink, IgiFieldSet(settings), true, CharacterSet::kUtf8, &notes, "2 extracts", 3);
    XlsxWriter second(sink, other_kind, true, CharacterSet::kUtf8, &notes, "2 extracts", 3);
    first.LeadWith(&source);
    second.LeadWith(&source);
    second.ShareWorkbookOf(first);
    for (int i = 0; i < 4; ++i) {
      source.line = 10 * i + 8;
      Row(i == 1 ? second : first, "S" + std::to_string(i), "G", i);
    }
    second.Finish();
    first.Finish();
  }
  // The lines are number cells, which Sheets shows empty (the script test
  // reads them back with openpyxl).
  EXPECT_EQ(Sheets(sink.Bytes()),
            "IGI A2 A1:D3\nSource file|Line|Surname|Given name\nSMITH.GED||S0|G\nSMITH.GED||S2|G\n"
            "SSDI A2 A1:D2\nSource file|Line|Surname|Given name\nSMITH.GED||S1|G\n"
            "IGI 2 A2 A1:D2\nSource file|Line|Surname|Given name\nSMITH.GED||S3|G\n");
  EXPECT_EQ(notes.str(), "Sheet IGI of the workbook is full (3 rows): the records go on in sheet IGI 2\n");
  EXPECT_EQ(LeftIn(tmp), 0);
}

TEST_F(Workbook, WithoutTitlesASheetIsAllRecords) {
  MemorySink sink;
  {
    XlsxWriter writer(sink, IgiFieldSet(settings), false, CharacterSet::kUtf8, &notes, "", 2);
    writer.WriteHeader();
    for (int i = 0; i < 3; ++i) Row(writer, "S" + std::to_string(i), "G", i);
    writer.WriteTrailer(3);
    writer.Finish();
  }
  EXPECT_EQ(Sheets(sink.Bytes()), "IGI None None\nS0|G\nS1|G\nIGI 2 None None\nS2|G\n");
}

TEST_F(Workbook, ControlCharactersAndMarkupAreHeldEscaped) {
  MemorySink sink;
  {
    XlsxWriter writer(sink, IgiFieldSet(settings), false, CharacterSet::kUtf8, &notes);
    writer.WriteHeader();
    Row(writer, "a\x01z<&>", "\"q\"", 0);
    writer.WriteTrailer(1);
    writer.Finish();
  }
  // Excel's escape of a control character.
  EXPECT_EQ(Sheets(sink.Bytes()), "IGI None None\na_x0001_z<&>|\"q\"\n");
}

// Text that Excel would read as its escape of a character: the sheet holds
// it with the opening underscore escaped. Runs that are no escape stay as
// they are. (That a reader un-escapes it to the text as written is
// interop_csv_xlsx.sh's.)
TEST_F(Workbook, LiteralEscapesAreEscaped) {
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
  std::string want = "IGI None None\n";
  for (const auto& c : cases) want += c.second + "|G\n";
  EXPECT_EQ(Sheets(sink.Bytes()), want);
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
  EXPECT_EQ(Sheets(stopped.Bytes()), "IGI A2 A1:B2\nSurname|Given name\nS|G\n");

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

// The ISO date's column after the year, with its title and a width of 10;
// the sheets named after the kind; the properties name the program and the
// source, whose code page 437 name is written in UTF-8 there.
TEST_F(Workbook, NamesItsSheetsAndItselfAndSortsDatesInTheirIsoColumn) {
  WantOnly(settings.SsdiWanted, {SsdiField::SURNAME, SsdiField::BIRTHYEAR, SsdiField::DEATHDATE});
  MemorySink sink;
  {
    XlsxWriter writer(sink, SsdiFieldSet(settings), true, CharacterSet::kUtf8, &notes, "M\x81LLER.GED", 2);
    writer.WriteHeader();
    SsdiRecord r;
    r.Surname = "Novak";
    r.Birth.Date = "5 MAY 1899";
    r.Death.Date = "DEC 1969";
    FieldValues values;
    values.Take(r, settings.SsdiWanted.data());
    writer.WriteRow(values, {1, 0});
    r.Birth.Date = "";
    values.Take(r, settings.SsdiWanted.data());
    writer.WriteRow(values, {2, 1});
    writer.WriteTrailer(2);
    writer.Finish();
  }
  EXPECT_EQ(Sheets(sink.Bytes()),
            "SSDI A2 A1:E2\nSurname|Birth year|Birth ISO date|Death date|Death ISO date\n"
            "Novak|1899|1899-05-05|DEC 1969|1969-12\n"
            "SSDI 2 A2 A1:E2\nSurname|Birth year|Birth ISO date|Death date|Death ISO date\n"
            "Novak|||DEC 1969|1969-12\n");
  EXPECT_EQ(notes.str(), "Sheet SSDI of the workbook is full (2 rows): the records go on in sheet SSDI 2\n");
  const std::map<std::string, std::string> entries = ZipEntries(sink.Bytes());
  // Widths as the library writes them: a field's own, 10 for an ISO date.
  const std::string& sheet = entries.at("xl/worksheets/sheet1.xml");
  static const std::regex kColumn(R"re(<col min="([0-9]+)" max="[0-9]+" width="([0-9.]+)")re");
  std::string widths;
  for (auto c = std::sregex_iterator(sheet.begin(), sheet.end(), kColumn); c != std::sregex_iterator(); ++c)
    widths += (*c)[1].str() + ":" + (*c)[2].str() + " ";
  EXPECT_EQ(widths, "1:15.7109375 2:4.7109375 3:10.7109375 4:11.7109375 5:10.7109375 ");
  const std::string& core = entries.at("docProps/core.xml");
  EXPECT_NE(core.find("<dc:title>M\xC3\xBCLLER.GED</dc:title>"), std::string::npos) << core;
  EXPECT_NE(core.find("<dc:subject>SSDI extract</dc:subject>"), std::string::npos) << core;
  EXPECT_NE(core.find("<dc:creator>TALMO</dc:creator>"), std::string::npos) << core;
  EXPECT_NE(core.find("<dc:description>Converted by TALMO from M\xC3\xBCLLER.GED</dc:description>"), std::string::npos)
      << core;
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
  const std::string rows = Sheets(conversion.sink.Bytes());
  EXPECT_TRUE(rows.starts_with("SSDI A2 A1:A201\nSurname\nKowalski\nKowalski\nNovak\nDelgado Ruiz\nKowalski\n"))
      << rows;
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 202);
  EXPECT_EQ(LeftIn(tmp), 0);
}

}  // namespace
}  // namespace talmo
