#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "output/byte_sink.h"
#include "test_support.h"
#include "tests/support/fixed_clock.h"
#include "writers/writer_factory.h"

namespace talmo {
namespace {

// Worksheet records built from the published record layouts.
void Word(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

const std::string kBof("\x00\x00\x02\x00\x06\x04", 6);
const std::string kEof("\x01\x00\x00\x00", 4);

std::string ColumnWidth(unsigned column, unsigned width) {
  std::string out("\x08\x00\x03\x00", 4);
  Word(out, column);
  out += static_cast<char>(width);
  return out;
}

std::string Label(unsigned column, unsigned row, std::string_view text) {
  std::string out("\x0F\x00", 2);
  Word(out, static_cast<unsigned>(text.size() + 7));
  out += '\xFF';
  Word(out, column);
  Word(out, row);
  out += '\'';
  out += text;
  out += '\0';
  return out;
}

struct Conversion {
  Conversion() {
    SetDefaults(settings);
    settings.OutputType = kOutputWorksheet;
  }
  WriterContext Context() { return {sink, settings, clock, &notes}; }
  void Want(std::initializer_list<SsdiField> fields) {
    settings.SsdiWanted.fill(false);
    for (SsdiField f : fields) settings.SsdiWanted[static_cast<std::size_t>(f)] = true;
  }

  Settings settings;
  MemorySink sink;
  FixedClock clock{{2026, 3, 9}};
  test::RowFeed feed;
  std::ostringstream notes;
};

SsdiRecord Person(std::string given, std::string birth, std::string ss_number) {
  SsdiRecord r;
  r.Surname = "Kowalski";
  r.GivenName = std::move(given);
  r.Birth = {'B', std::move(birth), "Pennsylvania"};
  r.SsNumber = std::move(ss_number);
  return r;
}

// SURNAME is not wanted, so the wanted fields take columns 0 to 2; a title
// wider than its column is not cut.
TEST(WorksheetWriter, HeadersGiveWidthsAndTitlesInRowZero) {
  Conversion c;
  c.Want({SsdiField::GIVEN_NAME, SsdiField::BIRTHYEAR, SsdiField::SS_NUMBER});
  auto writer = MakeSsdiWriter(c.Context());
  writer->WriteHeader();
  c.feed.Write(*writer, Person("Walter", "14 FEB 1902", "186-01-2345"));
  c.feed.Write(*writer, Person("Helen M", "", ""));
  writer->WriteTrailer(c.feed.Rows());

  const std::string expected = kBof + ColumnWidth(0, 20) + Label(0, 0, "Given name") + ColumnWidth(1, 4) +
                               Label(1, 0, "Birth year") + ColumnWidth(2, 11) + Label(2, 0, "Social Security number") +
                               Label(0, 1, "Walter") + Label(1, 1, "1902") + Label(2, 1, "186-01-2345") +
                               Label(0, 2, "Helen M") + Label(1, 2, "") + Label(2, 2, "") + kEof;
  EXPECT_BYTES_EQ(expected, c.sink.Bytes());
  EXPECT_EQ(c.notes.str(), "");
}

TEST(WorksheetWriter, WithoutHeadersFirstRecordIsRowZeroAndNoWidths) {
  Conversion c;
  c.settings.WantHeaders = false;
  c.Want({SsdiField::GIVEN_NAME, SsdiField::BIRTH_DM});
  auto writer = MakeSsdiWriter(c.Context());
  writer->WriteHeader();
  c.feed.Write(*writer, Person("Walter", "14 FEB 1902", ""));
  c.feed.Write(*writer, Person("Frank", "1899", ""));
  writer->WriteTrailer(c.feed.Rows());
  EXPECT_BYTES_EQ(
      kBof + Label(0, 0, "Walter") + Label(1, 0, "14 FEB") + Label(0, 1, "Frank") + Label(1, 1, "      ") + kEof,
      c.sink.Bytes());
}

TEST(WorksheetWriter, LabelsKeep240CharactersAndBlankCodes) {
  Conversion c;
  c.settings.IgiWanted.fill(false);
  for (IgiField f : {IgiField::SURNAME, IgiField::SEX, IgiField::NOTES})
    c.settings.IgiWanted[static_cast<std::size_t>(f)] = true;
  c.settings.WantHeaders = false;
  auto writer = MakeIgiWriter(c.Context());
  writer->WriteHeader();
  IgiRecord r;  // no surname, a blank sex
  std::string notes;
  for (int i = 0; i < 255; ++i) notes += static_cast<char>('A' + i % 26);
  r.Notes = notes;
  c.feed.Write(*writer, r);
  writer->WriteTrailer(c.feed.Rows());

  const std::string cut = Label(2, 0, std::string_view(notes).substr(0, 240));
  EXPECT_EQ(cut.substr(0, 5), std::string_view("\x0F\x00\xF7\x00\xFF", 5));
  EXPECT_BYTES_EQ(kBof + Label(0, 0, "") + Label(1, 0, " ") + cut + kEof, c.sink.Bytes());
}

TEST(WorksheetWriter, NoFieldWantedIsBofAndEof) {
  for (bool headers : {true, false}) {
    Conversion c;
    c.settings.WantHeaders = headers;
    c.Want({});
    auto writer = MakeSsdiWriter(c.Context());
    writer->WriteHeader();
    c.feed.Write(*writer, Person("Walter", "", ""));
    writer->WriteTrailer(c.feed.Rows());
    EXPECT_BYTES_EQ(kBof + kEof, c.sink.Bytes()) << "headers " << headers;
  }
}

// Row numbers are 16 bits: the last row is 65535, and records beyond it are
// left out (said once at the end) rather than written over the first rows.
TEST(WorksheetWriter, RecordsPastTheLastRowAreLeftOutAndCounted) {
  struct Case {
    bool headers;
    int records;
    std::string_view note;
  };
  for (const Case& k :
       {Case{false, 65536, ""}, Case{false, 65537, "1 record did not fit in the worksheet (65536 rows at most)\n"},
        Case{true, 65538, "3 records did not fit in the worksheet (65536 rows at most)\n"}}) {
    Conversion c;
    c.settings.WantHeaders = k.headers;
    c.Want({SsdiField::SS_NUMBER});
    auto writer = MakeSsdiWriter(c.Context());
    writer->WriteHeader();
    SsdiRecord r;
    for (int i = 0; i < k.records; ++i) {
      r.SsNumber = std::to_string(i);
      c.feed.Write(*writer, r);
    }
    EXPECT_EQ(c.notes.str(), "") << "nothing is said before the end";
    writer->WriteTrailer(c.feed.Rows());

    std::string expected = kBof;
    unsigned row = 0;
    if (k.headers) expected += ColumnWidth(0, 11) + Label(0, row++, "Social Security number");
    for (int i = 0; row <= 0xFFFF; ++i) expected += Label(0, row++, std::to_string(i));
    expected += kEof;
    EXPECT_BYTES_EQ(expected, c.sink.Bytes()) << k.records << " records, headers " << k.headers;
    EXPECT_EQ(c.notes.str(), k.note);
  }
}

}  // namespace
}  // namespace talmo
