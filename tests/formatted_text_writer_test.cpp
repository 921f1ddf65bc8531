#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "output/byte_sink.h"
#include "test_support.h"
#include "writers/field_set.h"
#include "writers/formatted_text_writer.h"

namespace talmo {
namespace {

using test::Crlf;

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

struct Column {
  IgiField field;
  std::uint16_t width;
  std::uint16_t gap;
};

// Settings in which only the given IGI columns are wanted.
Settings IgiColumns(const std::vector<Column>& columns) {
  Settings s;
  SetDefaults(s);
  s.IgiWanted.fill(false);
  for (const Column& c : columns) {
    auto i = static_cast<std::size_t>(c.field);
    s.IgiWanted[i] = true;
    s.IgiLayout[i] = {c.width, c.gap};
  }
  return s;
}

// The whole file for a header (when wanted), the records and the trailer.
std::string WriteIgiFile(const Settings& s, const std::vector<IgiRecord>& records, bool headers = true) {
  MemorySink sink;
  FormattedTextWriter writer(sink, IgiFieldSet(s));
  FieldValues values;
  if (headers) writer.WriteHeader();
  for (const IgiRecord& r : records) {
    values.Take(r, s.IgiWanted.data());
    writer.WriteRow(values, {});
  }
  writer.WriteTrailer(0);
  return sink.Bytes();
}

IgiRecord Christening() {
  IgiRecord r;
  r.Surname = "Smithson";
  r.GivenName = "Jo";
  r.Sex = 'M';
  r.Event.Kind = 'C';
  r.Event.Date = "12 MAR 1850";
  r.Event.Place = "";
  r.Sealing.Place = "SLAKE";
  return r;
}

TEST(FormattedTextWriter, FitsTitlesAndValuesToWidthThenGap) {
  // Cut (Surname to 4), padded (Jo to 6), empty (place: 3 blanks), gap 0
  // between sex and event type, split date, and the last field keeps its gap.
  Settings s = IgiColumns({{IgiField::SURNAME, 4, 1},
                           {IgiField::GIVEN_NAME, 6, 2},
                           {IgiField::SEX, 1, 0},
                           {IgiField::EVENT_TYPE, 1, 1},
                           {IgiField::DAY_MONTH, 6, 1},
                           {IgiField::YEAR, 4, 1},
                           {IgiField::PLACE, 3, 0},
                           {IgiField::SEAL_TEMP, 9, 3}});
  std::string expected = Crlf(
      "Surn Given   SE Event  Even EveSealing t   \n"
      "Smit Jo      MC 12 MAR 1850    SLAKE       \n");
  EXPECT_BYTES_EQ(expected + "\x1A", WriteIgiFile(s, {Christening()}));
}

TEST(FormattedTextWriter, PieceOfWidthAndGapIsCutTo255) {
  IgiRecord r = Christening();
  r.Surname = std::string(250, 'S');
  r.GivenName = "John";
  struct Case {
    std::uint16_t width, gap;
    std::size_t column, blanks;
  };
  for (Case c : {Case{200, 100, 200, 55}, Case{255, 255, 255, 0}, Case{100, 155, 100, 155}, Case{254, 3, 254, 1}}) {
    SCOPED_TRACE(std::to_string(c.width) + "+" + std::to_string(c.gap));
    Settings s = IgiColumns({{IgiField::SURNAME, c.width, c.gap}, {IgiField::GIVEN_NAME, 3, 0}});
    std::string line = std::string(std::min<std::size_t>(c.column, 250), 'S');
    line += Blanks(c.column - line.size()) + Blanks(c.blanks) + "Joh\r\n";
    EXPECT_BYTES_EQ(line + "\x1A", WriteIgiFile(s, {r}, false));
  }
}

TEST(FormattedTextWriter, LineIsNotLimitedTo255) {
  // Each piece is a counted text of its own; the line is their sum.
  Settings s = IgiColumns({{IgiField::SURNAME, 200, 100}, {IgiField::PLACE, 200, 100}, {IgiField::NOTES, 10, 1}});
  IgiRecord r = Christening();
  r.Notes = "Batch C1";
  std::string line = "Smithson" + Blanks(192 + 55) + Blanks(255) + "Batch C1   \r\n";
  EXPECT_BYTES_EQ(line + "\x1A", WriteIgiFile(s, {r}, false));
}

// A dual year is longer than the year's column: it keeps its first
// characters, and the columns after it stay where they are.
TEST(FormattedTextWriter, ADualYearIsCutToItsColumn) {
  Settings s = IgiColumns({{IgiField::DAY_MONTH, 6, 1}, {IgiField::YEAR, 4, 1}, {IgiField::SURNAME, 8, 0}});
  IgiRecord dual = Christening(), wide = Christening();
  dual.Event.Date = "11 FEB 1731/32";
  wide.Event.Date = "1731/2";
  s.IgiLayout[static_cast<std::size_t>(IgiField::YEAR)].Width = 8;
  const std::string wide_year = WriteIgiFile(s, {dual, wide}, false);
  s.IgiLayout[static_cast<std::size_t>(IgiField::YEAR)].Width = 4;
  EXPECT_BYTES_EQ(Crlf("Smithson11 FEB 1731 \nSmithson       1731 \n") + "\x1A", WriteIgiFile(s, {dual, wide}, false));
  EXPECT_BYTES_EQ(Crlf("Smithson11 FEB 1731/32  \nSmithson       1731/2   \n") + "\x1A", wide_year);
}

TEST(FormattedTextWriter, NoFieldWantedGivesEmptyLines) {
  Settings s = IgiColumns({});
  EXPECT_BYTES_EQ("\r\n\r\n\r\n\x1A", WriteIgiFile(s, {Christening(), Christening()}));
  EXPECT_BYTES_EQ("\r\n\x1A", WriteIgiFile(s, {Christening()}, false));
}

TEST(FormattedTextWriter, SsdiUsesItsOwnTitlesAndSplitsBothDates) {
  Settings s;
  SetDefaults(s);
  s.SsdiWanted.fill(false);
  auto want = [&s](SsdiField f, std::uint16_t width, std::uint16_t gap) {
    s.SsdiWanted[static_cast<std::size_t>(f)] = true;
    s.SsdiLayout[static_cast<std::size_t>(f)] = {width, gap};
  };
  want(SsdiField::SURNAME, 8, 1);
  want(SsdiField::BIRTHYEAR, 4, 1);
  want(SsdiField::DEATH_DM, 6, 1);
  want(SsdiField::SS_NUMBER, 22, 0);
  SsdiRecord r;
  r.Surname = "Kowalski";
  r.Birth.Date = "14 FEB 1902";
  r.Death.Date = "NOV 1978";
  r.SsNumber = "186-01-2345";
  MemorySink sink;
  FormattedTextWriter writer(sink, SsdiFieldSet(s));
  FieldValues values;
  values.Take(r, s.SsdiWanted.data());
  writer.WriteHeader();
  writer.WriteRow(values, {});
  writer.WriteTrailer(0);
  std::string expected = Crlf(
      "Surname  Birt Death  Social Security number\n"
      "Kowalski 1902    NOV 186-01-2345           \n");
  EXPECT_BYTES_EQ(expected + "\x1A", sink.Bytes());
}

// A real batch run: the converter leaves the title line out when headers are
// not wanted, and the file ends with 0x1A right after the last CR LF.
TEST(FormattedTextWriter, BatchRunWithoutHeaders) {
  test::TempDir dir;
  test::WriteFile(dir / "ONE.GED", Crlf("0 HEAD\n1 SOUR IGI\n0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n"
                                        "1 CHR\n2 DATE 12 MAR 1850\n2 PLAC Bristol\n1 FAMC @F1@\n"
                                        "0 @I2@ INDI\n1 NAME William /Smith/\n1 SEX M\n1 FAMS @F1@\n"
                                        "0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n0 TRLR\n"));
  std::string config = test::DefaultConfigBytes(kOutputFormattedText);
  config[7] = '0';  // WantHeaders
  test::WriteFile(dir / "TALMO.CFG", config);
  test::RunOptions options;
  options.env["TALMO_DRIVE_A"] = dir.Path();
  test::RunResult run = test::RunTalmo({"/GO", "C=" + (dir / "TALMO.CFG")}, options);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // Default layout: widths as tabled, gap 1, DATE not wanted.
  std::string expected = "Smith           John                 M C 12 MAR 1850 " + std::string("Bristol") + Blanks(44) +
                         "William         Smith" + Blanks(16) + Blanks(16 + 21 + 16 + 21) +
                         Blanks(12 + 3 + 12 + 3 + 12 + 3) + Blanks(41) + "\r\n\x1A";
  EXPECT_BYTES_EQ(expected, test::ReadFile(dir / "ONE.TXT"));
}

}  // namespace
}  // namespace talmo
