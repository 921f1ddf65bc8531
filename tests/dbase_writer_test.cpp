#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "output/byte_sink.h"
#include "test_support.h"
#include "tests/support/fixed_clock.h"
#include "writers/writer_factory.h"

namespace talmo {
namespace {

struct Column {
  std::string_view name;
  int width;
};

// Blanks on the right up to the width; the fixtures never need a cut.
std::string Pad(std::string_view text, int width) {
  std::string out(text);
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

void PutWord(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

// The table a reader expects, built from the published layout. Each row
// holds the field texts as they must appear in the record.
std::string Table(CalendarDate date, std::uint32_t count, const std::vector<Column>& columns,
                  const std::vector<std::vector<std::string>>& rows, bool finished = true) {
  unsigned record_length = 1;
  for (const Column& c : columns) record_length += static_cast<unsigned>(c.width);
  std::string out;
  out += '\x03';
  out += static_cast<char>(date.year - 1900);
  out += static_cast<char>(date.month);
  out += static_cast<char>(date.day);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((count >> (8 * i)) & 0xFF);
  PutWord(out, static_cast<unsigned>(32 * (columns.size() + 1) + 1));
  PutWord(out, record_length);
  out.append(20, '\0');
  for (const Column& c : columns) {
    std::string name(c.name);
    name.resize(11, '\0');
    out += name;
    out += 'C';
    out.append(4, '\0');
    out += static_cast<char>(c.width);
    out.append(15, '\0');
  }
  out += '\x0D';
  for (const auto& row : rows) {
    EXPECT_EQ(row.size(), columns.size()) << "fixture row has the wrong number of fields";
    out += ' ';
    for (std::size_t i = 0; i < row.size() && i < columns.size(); ++i) {
      EXPECT_EQ(row[i].size(), static_cast<std::size_t>(columns[i].width)) << "fixture field " << columns[i].name;
      out += row[i];
    }
  }
  if (finished) out += '\x1A';
  return out;
}

unsigned WordAt(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

// One conversion into memory, counting records as the converters do.
struct Conversion {
  explicit Conversion(CalendarDate date = {2026, 3, 9}) : clock(date) {
    SetDefaults(settings);
    settings.OutputType = kOutputDbase;
  }
  WriterContext Context() { return {sink, settings, clock}; }
  template <typename Writer, typename Record>
  void Write(Writer& writer, const Record& record) {
    feed.Write(writer, record);
  }

  Settings settings;
  MemorySink sink;
  FixedClock clock;
  test::RowFeed feed;
};

const std::vector<Column> kDefaultIgiColumns = {
    {"SURNAME", 15},   {"GIVEN_NAME", 20}, {"SEX", 1},        {"EVENT_TYPE", 1}, {"DAY_MONTH", 6},
    {"YEAR", 4},       {"PLACE", 50},      {"F_GIVEN", 15},   {"F_SURNAME", 20}, {"M_GIVEN", 15},
    {"M_SURNAME", 20}, {"S_GIVEN", 15},    {"S_SURNAME", 20}, {"BAPT_DATE", 11}, {"BAPT_TEMP", 2},
    {"ENDW_DATE", 11}, {"ENDW_TEMP", 2},   {"SEAL_DATE", 11}, {"SEAL_TEMP", 2},  {"NOTES", 40}};

TEST(DbaseWriter, DefaultIgiTable) {
  Conversion c;
  auto writer = MakeIgiWriter(c.Context());
  writer->WriteHeader();

  IgiRecord christening;
  christening.Surname = "Smith";
  christening.GivenName = "John";
  christening.Sex = 'M';
  christening.Event = {'C', "5 MAR 1850", "Leeds, Yorkshire, England"};
  christening.FatherGiven = "William";
  christening.FatherSurname = "Smith";
  christening.MotherGiven = "Mary";
  christening.MotherSurname = "Jones";
  christening.Baptism = {' ', "12 JUN 1925", "LG"};
  christening.Endowment = {' ', "3 JUL 1925", "SL"};
  christening.Sealing = {' ', "", ""};
  christening.Notes = "Batch C123451";
  c.Write(*writer, christening);

  // A place longer than its column is cut; a marriage has no parents.
  IgiRecord marriage;
  marriage.Surname = "Smith";
  marriage.GivenName = "Thomas";
  marriage.Sex = 'M';
  const std::string long_place(60, 'P');
  marriage.Event = {'M', "ABT 1872", long_place};
  marriage.SpouseGiven = "Ann";
  marriage.SpouseSurname = "Brown";
  c.Write(*writer, marriage);
  writer->WriteTrailer(c.feed.Rows());

  const std::string blank11(11, ' '), blank2(2, ' ');
  const std::string expected = Table({2026, 3, 9}, 2, kDefaultIgiColumns,
                                     {{Pad("Smith", 15),
                                       Pad("John", 20),
                                       "M",
                                       "C",
                                       " 5 MAR",
                                       "1850",
                                       Pad("Leeds, Yorkshire, England", 50),
                                       Pad("William", 15),
                                       Pad("Smith", 20),
                                       Pad("Mary", 15),
                                       Pad("Jones", 20),
                                       Pad("", 15),
                                       Pad("", 20),
                                       "12 JUN 1925",
                                       "LG",
                                       Pad("3 JUL 1925", 11),
                                       "SL",
                                       blank11,
                                       blank2,
                                       Pad("Batch C123451", 40)},
                                      {Pad("Smith", 15),
                                       Pad("Thomas", 20),
                                       "M",
                                       "M",
                                       "   ABT",
                                       "1872",
                                       std::string(50, 'P'),
                                       Pad("", 15),
                                       Pad("", 20),
                                       Pad("", 15),
                                       Pad("", 20),
                                       Pad("Ann", 15),
                                       Pad("Brown", 20),
                                       blank11,
                                       blank2,
                                       blank11,
                                       blank2,
                                       blank11,
                                       blank2,
                                       Pad("", 40)}});
  EXPECT_BYTES_EQ(expected, c.sink.Bytes());
  const std::string& bytes = c.sink.Bytes();
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(WordAt(bytes, 8), 673u);
  EXPECT_EQ(WordAt(bytes, 10), 282u);
  EXPECT_EQ(bytes.size(), 673u + 2 * 282u + 1);
}

TEST(DbaseWriter, DefaultSsdiTable) {
  Conversion c;
  auto writer = MakeSsdiWriter(c.Context());
  writer->WriteHeader();
  SsdiRecord r;
  r.Surname = "Kowalski";
  r.GivenName = "Walter";
  r.Birth = {'B', "14 FEB 1902", "Pennsylvania"};
  r.Death = {'D', "NOV 1978", "Pittsburgh, Allegheny, Pennsylvania"};
  r.SsNumber = "186-01-2345";
  r.ResidenceZip = "15212";
  r.ResidencePlace = "Pittsburgh, Allegheny, PA";  // 25 characters in a 20-character column
  c.Write(*writer, r);
  writer->WriteTrailer(c.feed.Rows());

  const std::vector<Column> columns = {{"SURNAME", 15},    {"GIVEN_NAME", 20}, {"BIRTH_DM", 6},   {"BIRTHYEAR", 4},
                                       {"BIRTHPLACE", 50}, {"DEATH_DM", 6},    {"DEATHYEAR", 4},  {"DEATHPLACE", 50},
                                       {"SS_NUMBER", 11},  {"RES_ZIP", 5},     {"RES_PLACE", 20}, {"BEN_ZIP", 5},
                                       {"BEN_PLACE", 20}};
  const std::string expected =
      Table({2026, 3, 9}, 1, columns,
            {{Pad("Kowalski", 15), Pad("Walter", 20), "14 FEB", "1902", Pad("Pennsylvania", 50), "   NOV", "1978",
              Pad("Pittsburgh, Allegheny, Pennsylvania", 50), "186-01-2345", "15212", "Pittsburgh, Alleghen", "     ",
              Pad("", 20)}});
  EXPECT_BYTES_EQ(expected, c.sink.Bytes());
  EXPECT_EQ(WordAt(c.sink.Bytes(), 8), 449u);
  EXPECT_EQ(WordAt(c.sink.Bytes(), 10), 217u);
}

// Dual years are longer than the year columns: each keeps its first four
// characters, and the record keeps its length.
TEST(DbaseWriter, DualYearsAreCutToTheirColumns) {
  Conversion c;
  c.settings.SsdiWanted.fill(false);
  for (SsdiField f : {SsdiField::BIRTH_DM, SsdiField::BIRTHYEAR, SsdiField::DEATHYEAR, SsdiField::SS_NUMBER})
    c.settings.SsdiWanted[static_cast<std::size_t>(f)] = true;
  auto writer = MakeSsdiWriter(c.Context());
  writer->WriteHeader();
  SsdiRecord r;
  r.Birth = {'B', "11 FEB 1731/32", ""};
  r.Death = {'D', "1799/1800", ""};  // no dual year: 1800 is the year
  r.SsNumber = "186-01-2345";
  c.Write(*writer, r);
  r.Death = {'D', "1799/8", ""};
  c.Write(*writer, r);
  writer->WriteTrailer(c.feed.Rows());
  const std::vector<Column> columns = {{"BIRTH_DM", 6}, {"BIRTHYEAR", 4}, {"DEATHYEAR", 4}, {"SS_NUMBER", 11}};
  EXPECT_BYTES_EQ(Table({2026, 3, 9}, 2, columns,
                        {{"11 FEB", "1731", "1800", "186-01-2345"}, {"11 FEB", "1731", "1799", "186-01-2345"}}),
                  c.sink.Bytes());
}

// SSDI settings with only the two name fields, the smallest useful table.
void NamesOnly(Settings& s) {
  s.SsdiWanted.fill(false);
  s.SsdiWanted[static_cast<std::size_t>(SsdiField::SURNAME)] = true;
  s.SsdiWanted[static_cast<std::size_t>(SsdiField::GIVEN_NAME)] = true;
  s.SsdiLayout[static_cast<std::size_t>(SsdiField::SURNAME)].Width = 3;
  s.SsdiLayout[static_cast<std::size_t>(SsdiField::GIVEN_NAME)].Width = 2;
}

TEST(DbaseWriter, TableWithoutRecordsIsHeaderAndEnd) {
  Conversion c;
  NamesOnly(c.settings);
  auto writer = MakeSsdiWriter(c.Context());
  writer->WriteHeader();
  writer->WriteTrailer(c.feed.Rows());
  EXPECT_BYTES_EQ(Table({2026, 3, 9}, 0, {{"SURNAME", 3}, {"GIVEN_NAME", 2}}, {}), c.sink.Bytes());
  EXPECT_EQ(c.sink.Bytes().size(), 97u + 1);
  EXPECT_EQ(c.sink.Bytes().substr(96), "\x0D\x1A");
}

TEST(DbaseWriter, NoFieldWantedGivesOneByteRecords) {
  Conversion c;
  c.settings.SsdiWanted.fill(false);
  auto writer = MakeSsdiWriter(c.Context());
  writer->WriteHeader();
  SsdiRecord r;
  r.Surname = "Novak";
  for (int i = 0; i < 2; ++i) {
    c.Write(*writer, r);
  }
  writer->WriteTrailer(c.feed.Rows());
  EXPECT_BYTES_EQ(Table({2026, 3, 9}, 2, {}, {{}, {}}), c.sink.Bytes());
  EXPECT_EQ(WordAt(c.sink.Bytes(), 8), 33u);
  EXPECT_EQ(WordAt(c.sink.Bytes(), 10), 1u);
}

TEST(DbaseWriter, StoppedConversionKeepsCountZeroAndHasNoEnd) {
  Conversion c;
  NamesOnly(c.settings);
  auto writer = MakeSsdiWriter(c.Context());
  writer->WriteHeader();
  SsdiRecord r;
  r.Surname = "Novak";
  r.GivenName = "Frank";
  c.Write(*writer, r);
  // The converter returns without WriteTrailer.
  EXPECT_BYTES_EQ(Table({2026, 3, 9}, 0, {{"SURNAME", 3}, {"GIVEN_NAME", 2}}, {{"Nov", "Fr"}}, false), c.sink.Bytes());
}

TEST(DbaseWriter, RecordCountIsExactBeyond65535) {
  Conversion c;
  c.settings.SsdiWanted.fill(false);
  c.settings.SsdiWanted[static_cast<std::size_t>(SsdiField::SURNAME)] = true;
  c.settings.SsdiLayout[static_cast<std::size_t>(SsdiField::SURNAME)].Width = 1;
  auto writer = MakeSsdiWriter(c.Context());
  writer->WriteHeader();
  constexpr int kRecords = 70000;  // 0x11170
  SsdiRecord r;
  for (int i = 0; i < kRecords; ++i) {
    r.Surname = std::string(1, static_cast<char>('a' + i % 26));
    c.Write(*writer, r);
  }
  writer->WriteTrailer(c.feed.Rows());

  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < kRecords; ++i) rows.push_back({std::string(1, static_cast<char>('a' + i % 26))});
  EXPECT_BYTES_EQ(Table({2026, 3, 9}, kRecords, {{"SURNAME", 1}}, rows), c.sink.Bytes());
  EXPECT_EQ(c.sink.Bytes().substr(4, 4), std::string_view("\x70\x11\x01\x00", 4));
}

TEST(DbaseWriter, LastUpdateDateCountsYearsFrom1900) {
  struct Case {
    CalendarDate date;
    std::string_view bytes;
  };
  for (const Case& k :
       {Case{{1999, 12, 31}, "\x63\x0C\x1F"}, Case{{2000, 1, 1}, "\x64\x01\x01"}, Case{{2026, 3, 9}, "\x7E\x03\x09"}}) {
    Conversion c(k.date);
    MakeIgiWriter(c.Context())->WriteHeader();
    EXPECT_EQ(c.sink.Bytes().substr(1, 3), k.bytes) << k.date.year;
  }
}

}  // namespace
}  // namespace talmo
