#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "conversion_fixture.h"
#include "output/byte_sink.h"
#include "tests/support/fixed_clock.h"
#include "test_support.h"
#include "writers/writer_factory.h"

// CSV files byte for byte: the byte order mark, the titles, quoting, CR LF,
// and values trimmed and never cut.
namespace talmo {
namespace {

using test::WantOnly;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

class Csv : public ::testing::Test {
 protected:
  Csv() {
    SetDefaults(settings);
    settings.OutputType = kOutputCsv;
  }
  // What a conversion calls: the header always, the records, the trailer.
  template <typename Record, typename Make>
  std::string Write(Make make, std::initializer_list<Record> records) {
    EXPECT_TRUE(HeaderAlwaysWritten(settings.OutputType));
    return test::WrittenFile([&](MemorySink& sink) { return make(WriterContext{sink, settings, clock, nullptr}); },
                             records);
  }
  std::string WriteIgi(std::initializer_list<IgiRecord> records) { return Write<IgiRecord>(MakeIgiWriter, records); }
  std::string WriteSsdi(std::initializer_list<SsdiRecord> records) {
    return Write<SsdiRecord>(MakeSsdiWriter, records);
  }

  Settings settings;
  FixedClock clock{{1997, 3, 14}};
};

TEST_F(Csv, TitlesThenRecordsEachEndedByCrLf) {
  SsdiRecord r;
  r.Surname = "Novak";
  r.GivenName = "Frank ";
  r.Birth = {'B', "5 MAY 1899", "Ohio"};
  r.Death = {'D', "DEC 1969", ""};
  r.SsNumber = "275-22-0914";
  r.BenefitZip = "04109";
  // The padded day and month are trimmed; ZIP codes and numbers stay text.
  EXPECT_BYTES_EQ(std::string(kBom) +
                      "Surname,Given name,Birth day/month,Birth year,Birth place,Death day/month,Death year,"
                      "Death place,Social Security number,Residence zipcode,Residence place,Benefit zipcode,"
                      "Benefit place\r\n"
                      "Novak,Frank,5 MAY,1899,Ohio,DEC,1969,,275-22-0914,,,04109,\r\n"
                      "Novak,Frank,5 MAY,1899,Ohio,DEC,1969,,275-22-0914,,,04109,\r\n",
                  WriteSsdi({r, r}));
}

TEST_F(Csv, WithoutTitlesOnlyTheByteOrderMarkComesFirst) {
  settings.WantHeaders = false;
  WantOnly(settings.IgiWanted, {IgiField::SURNAME, IgiField::SEX});
  IgiRecord r;
  r.Surname = "Ames";
  r.Sex = 'F';
  EXPECT_BYTES_EQ(std::string(kBom) + "Ames,F\r\n", WriteIgi({r}));
  EXPECT_BYTES_EQ(kBom, WriteIgi({}));
}

TEST_F(Csv, FieldsWithCommasQuotesOrLineBreaksAreQuoted) {
  settings.WantHeaders = false;
  WantOnly(settings.IgiWanted, {IgiField::SURNAME, IgiField::PLACE});
  struct Case {
    std::string surname, place, expected;
  };
  const Case cases[] = {
      {"Plain", "Bristol, England", "Plain,\"Bristol, England\""},
      {"O\"Neil", "x", "\"O\"\"Neil\",x"},
      {"\"", "a\rb", "\"\"\"\",\"a\rb\""},
      {"line\nbreak", "  ", "\"line\nbreak\","},
      {"  Smith  ", std::string(255, 'p'), "Smith," + std::string(255, 'p')},
      {"semi;colon\ttab", "'apos'", "semi;colon\ttab,'apos'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    IgiRecord r;
    r.Surname = c.surname;
    r.Event.Place = c.place;
    EXPECT_BYTES_EQ(std::string(kBom) + c.expected + "\r\n", WriteIgi({r}));
  }
}

TEST_F(Csv, AQuotedOrDecodedByteIsFoundWhereverItStandsAndOnlyInsideTheField) {
  // Fields of every length up to 40 with a comma, quote, CR, LF, tab or a
  // character beyond ASCII at every place (only the first four quote it),
  // each written after a longer field full of commas, so that what follows
  // a field in the writer's buffer is never taken for part of it.
  settings.WantHeaders = false;
  WantOnly(settings.IgiWanted, {IgiField::SURNAME});
  for (std::string_view special : {",", "\"", "\r", "\n", "\t", "\xC3\xA9"}) {
    for (std::size_t length = 1; length <= 40; ++length) {
      for (std::size_t at = 0; at <= length; ++at) {
        std::string field(length, 'x');
        if (at < length) field.replace(at, 1, special);
        IgiRecord noise, r;
        noise.Surname = std::string(40, ',');
        r.Surname = field;
        std::string expected = field;
        // A tab or CR in front gets the apostrophe of a formula.
        if (at == 0 && (special == "\t" || special == "\r")) expected = "'" + expected;
        if (at < length && special != "\t" && special != "\xC3\xA9") {
          expected = special == "\"" ? field.substr(0, at) + "\"\"" + field.substr(at + 1) : expected;
          expected = "\"" + expected + "\"";
        }
        SCOPED_TRACE(testing::Message() << "special " << special.size() << " bytes from " << int{static_cast<unsigned char>(special[0])} << " at " << at << " of " << length);
        EXPECT_BYTES_EQ(std::string(kBom) + "\"" + std::string(40, ',') + "\"\r\n" + expected + "\r\n", WriteIgi({noise, r}));
      }
    }
  }
}

// A value a spreadsheet would run as a formula is written with an
// apostrophe before it, inside its quotes when it has them; the first
// character counts after the blanks are trimmed, and only the first.
TEST_F(Csv, AValueThatOpensAFormulaGetsAnApostrophe) {
  settings.WantHeaders = false;
  WantOnly(settings.IgiWanted, {IgiField::SURNAME, IgiField::PLACE});
  struct Case {
    std::string value, expected;
  };
  const Case cases[] = {
      {"=SUM(A1:A2)", "'=SUM(A1:A2)"},
      {"+1+2", "'+1+2"},
      {"-1+1", "'-1+1"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},
      {"\r=1", "\"'\r=1\""},
      {"=1,2", "\"'=1,2\""},
      {"=\"x\"", "\"'=\"\"x\"\"\""},
      {"  =1+1 ", "'=1+1"},
      {"-", "'-"},
      {"=Zoë", "'=Zoë"},
      {"1+2=3", "1+2=3"},
      {"A=B", "A=B"},
      {"Smith-Jones", "Smith-Jones"},
      {"'=1", "'=1"},
      {std::string(255, '='), "'" + std::string(255, '=')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    IgiRecord r;
    r.Surname = c.value;
    r.Event.Place = c.value;
    EXPECT_BYTES_EQ(std::string(kBom) + c.expected + "," + c.expected + "\r\n", WriteIgi({r}));
  }
}

// A row with a value that opens a formula is made again field by field:
// the other fields come out as in any row.
TEST_F(Csv, TheOtherFieldsOfARowWithAFormulaAreAsEver) {
  settings.WantHeaders = false;
  WantOnly(settings.IgiWanted, {IgiField::SURNAME, IgiField::GIVEN_NAME, IgiField::DAY_MONTH, IgiField::YEAR,
                                IgiField::PLACE, IgiField::F_GIVEN, IgiField::NOTES});
  IgiRecord r;
  r.Surname = " M\xC3\xBCller ";
  r.GivenName = "John ";
  r.Event.Date = "5 MAR 1850";
  r.Event.Place = "Leeds, \"Yorks\"";
  r.FatherGiven = "";
  r.Notes = "=HYPERLINK(\"x\")";
  const std::string row = "M\xC3\xBCller,John,5 MAR,1850,\"Leeds, \"\"Yorks\"\"\",,\"'=HYPERLINK(\"\"x\"\")\"\r\n";
  IgiRecord plain = r;
  plain.Notes = "HYPERLINK";
  EXPECT_BYTES_EQ(std::string(kBom) + row + "M\xC3\xBCller,John,5 MAR,1850,\"Leeds, \"\"Yorks\"\"\",,HYPERLINK\r\n" + row,
                  WriteIgi({r, plain, r}));
}

// A record of one field that is empty is written "": Python's csv module
// and RFC 4180 readers take an empty line for no field at all.
TEST_F(Csv, ARecordOfOneEmptyFieldIsTwoQuotes) {
  WantOnly(settings.IgiWanted, {IgiField::PLACE});
  IgiRecord empty, blanks, placed;
  blanks.Event.Place = "   ";
  placed.Event.Place = "Leeds";
  EXPECT_BYTES_EQ(std::string(kBom) + "Event place\r\n\"\"\r\n\"\"\r\nLeeds\r\n\"\"\r\n",
                  WriteIgi({empty, blanks, placed, empty}));
  WantOnly(settings.IgiWanted, {IgiField::PLACE, IgiField::NOTES});
  EXPECT_BYTES_EQ(std::string(kBom) + "Event place,Notes\r\n,\r\n", WriteIgi({empty}));
}

TEST_F(Csv, UnicodeValuesPassThroughWhole) {
  settings.WantHeaders = false;
  WantOnly(settings.IgiWanted, {IgiField::SURNAME, IgiField::GIVEN_NAME});
  IgiRecord r;
  r.Surname = " Müller-Łukasiewicz ";
  r.GivenName = "Zoë";
  EXPECT_BYTES_EQ(std::string(kBom) + "Müller-Łukasiewicz,Zoë\r\n", WriteIgi({r}));
}

TEST_F(Csv, NoFieldWantedWritesOnlyTheByteOrderMark) {
  settings.IgiWanted.fill(false);
  EXPECT_BYTES_EQ(kBom, WriteIgi({IgiRecord{}, IgiRecord{}}));
}

}  // namespace
}  // namespace talmo
