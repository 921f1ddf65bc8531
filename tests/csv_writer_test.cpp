#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "conversion_fixture.h"
#include "output/byte_sink.h"
#include "test_support.h"
#include "tests/support/fixed_clock.h"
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
    return test::WrittenFile(
        [&](MemorySink& sink) {
          return make(WriterContext{sink, settings, clock, nullptr});
        },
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
                      "Surname,Given name,Birth day/month,Birth year,Birth ISO date,Birth place,Death day/month,"
                      "Death year,Death ISO date,Death place,Social Security number,Residence zipcode,"
                      "Residence place,Benefit zipcode,Benefit place\r\n"
                      "Novak,Frank,5 MAY,1899,1899-05-05,Ohio,DEC,1969,1969-12,,275-22-0914,,,04109,\r\n"
                      "Novak,Frank,5 MAY,1899,1899-05-05,Ohio,DEC,1969,1969-12,,275-22-0914,,,04109,\r\n",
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
        SCOPED_TRACE(testing::Message() << "special " << special.size() << " bytes from "
                                        << int{static_cast<unsigned char>(special[0])} << " at " << at << " of "
                                        << length);
        EXPECT_BYTES_EQ(std::string(kBom) + "\"" + std::string(40, ',') + "\"\r\n" + expected + "\r\n",
                        WriteIgi({noise, r}));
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
  const std::string row =
      "M\xC3\xBCller,John,5 MAR,1850,1850-03-05,\"Leeds, \"\"Yorks\"\"\",,\"'=HYPERLINK(\"\"x\"\")\"\r\n";
  IgiRecord plain = r;
  plain.Notes = "HYPERLINK";
  EXPECT_BYTES_EQ(std::string(kBom) + row +
                      "M\xC3\xBCller,John,5 MAR,1850,1850-03-05,\"Leeds, \"\"Yorks\"\"\",,HYPERLINK\r\n" + row,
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

// A row is laid out in the sink's room, and goes on in a buffer of the
// writer's own once decoded values outgrow that: every field of a record
// at 255 bytes that each become three (code page 437's shade, undeclared)
// does, and the row still comes out whole, followed by a plain one.
TEST_F(Csv, ARowOfValuesThatGrowWhenDecodedComesOutWhole) {
  settings.WantHeaders = false;
  const std::string raw(255, '\xB0');
  std::string shades;
  for (int i = 0; i < 255; ++i) shades += "\xE2\x96\x91";
  IgiRecord r;
  for (InlineText* text : {&r.Surname, &r.GivenName, &r.Event.Place, &r.FatherGiven, &r.FatherSurname, &r.MotherGiven,
                           &r.MotherSurname, &r.SpouseGiven, &r.SpouseSurname, &r.Baptism.Date, &r.Baptism.Place,
                           &r.Endowment.Date, &r.Endowment.Place, &r.Sealing.Date, &r.Sealing.Place, &r.Notes})
    *text = raw;
  IgiRecord plain;
  plain.Surname = "Ames";
  // Surname, given name, sex, kind, day/month, year, ISO date, then the
  // thirteen texts from the place on.
  std::string row = shades + "," + shades + ",,,,,,";
  for (int i = 0; i < 14; ++i) row += shades + (i < 13 ? "," : "\r\n");
  EXPECT_BYTES_EQ(std::string(kBom) + row + "Ames" + std::string(20, ',') + "\r\n", WriteIgi({r, plain}));
}

// A date's ISO column comes whenever a part of the date is wanted: after
// the year's place when the day/month or the year is, else after the whole
// date; the whole date keeps its title.
TEST_F(Csv, EachSplitDateHasAnIsoColumnAfterItsYear) {
  using I = IgiField;
  using S = SsdiField;
  IgiRecord igi;
  igi.Surname = "Ames";
  igi.Event.Date = "12 MAR 1850";
  igi.Event.Place = "Leeds";
  struct IgiCase {
    std::vector<I> wanted;
    std::string expected;  // titles, then the row
  };
  const IgiCase igi_cases[] = {
      {{I::SURNAME, I::DAY_MONTH, I::YEAR, I::DATE, I::PLACE},
       "Surname,Event day/month,Event year,Event ISO date,Event date,Event place\r\n"
       "Ames,12 MAR,1850,1850-03-12,12 MAR 1850,Leeds\r\n"},
      {{I::SURNAME, I::DAY_MONTH, I::YEAR, I::PLACE},
       "Surname,Event day/month,Event year,Event ISO date,Event place\r\nAmes,12 MAR,1850,1850-03-12,Leeds\r\n"},
      {{I::SURNAME, I::DAY_MONTH, I::PLACE},
       "Surname,Event day/month,Event ISO date,Event place\r\nAmes,12 MAR,1850-03-12,Leeds\r\n"},
      {{I::SURNAME, I::YEAR, I::DATE},
       "Surname,Event year,Event ISO date,Event date\r\nAmes,1850,1850-03-12,12 MAR 1850\r\n"},
      {{I::DAY_MONTH, I::DATE}, "Event day/month,Event ISO date,Event date\r\n12 MAR,1850-03-12,12 MAR 1850\r\n"},
      {{I::DATE, I::PLACE}, "Event date,Event ISO date,Event place\r\n12 MAR 1850,1850-03-12,Leeds\r\n"},
      {{I::SURNAME, I::PLACE}, "Surname,Event place\r\nAmes,Leeds\r\n"},
  };
  for (const IgiCase& c : igi_cases) {
    SCOPED_TRACE(c.expected);
    settings.IgiWanted.fill(false);
    for (const I f : c.wanted) settings.IgiWanted[static_cast<std::size_t>(f)] = true;
    EXPECT_BYTES_EQ(std::string(kBom) + c.expected, WriteIgi({igi}));
  }
  // Birth and death, each by its own flags.
  SsdiRecord ssdi;
  ssdi.Birth = {'B', "ABT 1899", ""};
  ssdi.Death = {'D', "3 dec 1969", ""};
  WantOnly(settings.SsdiWanted, {S::BIRTHDATE, S::DEATH_DM, S::DEATHYEAR});
  EXPECT_BYTES_EQ(std::string(kBom) +
                      "Birth date,Birth ISO date,Death day/month,Death year,Death ISO date\r\n"
                      "ABT 1899,1899,3 dec,1969,1969-12-03\r\n",
                  WriteSsdi({ssdi}));
  WantOnly(settings.SsdiWanted, {S::SURNAME, S::DEATHYEAR});
  EXPECT_BYTES_EQ(std::string(kBom) + "Surname,Death year,Death ISO date\r\n,1969,1969-12-03\r\n", WriteSsdi({ssdi}));
}

// The ISO column's values, as the writer gives them (how a date text is read
// is iso_date_test's): as far as the text goes, or empty.
TEST_F(Csv, TheIsoColumnHoldsTheDateAsFarAsItGoes) {
  settings.WantHeaders = false;
  WantOnly(settings.IgiWanted, {IgiField::DATE});
  const std::pair<std::string, std::string> cases[] = {
      {"12 MAR 1850", "12 MAR 1850,1850-03-12"},
      {"MAR 1850", "MAR 1850,1850-03"},
      {"1850", "1850,1850"},
      {"BET 1840 AND 1845", "BET 1840 AND 1845,1840"},
      {"<ABT 1853>", "<ABT 1853>,1853"},
      {"11 FEB 1731/32", "11 FEB 1731/32,1732-02-11"},
      {"32 JAN 1850", "32 JAN 1850,"},
      {"", ","},
      {"STILLBORN", "STILLBORN,"},
  };
  for (const auto& [date, expected] : cases) {
    SCOPED_TRACE(date);
    IgiRecord r;
    r.Event.Date = date;
    EXPECT_BYTES_EQ(std::string(kBom) + expected + "\r\n", WriteIgi({r}));
  }
}

TEST_F(Csv, NoFieldWantedWritesOnlyTheByteOrderMark) {
  settings.IgiWanted.fill(false);
  EXPECT_BYTES_EQ(kBom, WriteIgi({IgiRecord{}, IgiRecord{}}));
}

}  // namespace
}  // namespace talmo
