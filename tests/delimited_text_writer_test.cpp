#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "conversion_fixture.h"
#include "output/byte_sink.h"
#include "test_support.h"
#include "tests/support/fixed_clock.h"
#include "writers/writer_factory.h"

namespace talmo {
namespace {

using test::WantOnly;

IgiRecord SampleIgi() {
  IgiRecord r;
  r.Sex = 'F';
  r.Event = {'C', "27 DEC 1861", "Kendal, Westmorland"};
  r.Baptism = {' ', "2 SEP 1988", "LANDO"};
  r.Sealing = {' ', "11 JAN 1990", "MANTI"};
  r.Surname = "Whitfield";
  r.GivenName = "Hannah ";
  r.FatherGiven = "Robert ";
  r.FatherSurname = "Whitfield";
  r.Notes = "Batch C1";
  return r;
}

SsdiRecord SampleSsdi() {
  SsdiRecord r;
  r.Surname = "Novak";
  r.GivenName = "Frank ";
  r.Birth = {'B', "5 MAY 1899", "Ohio"};
  r.Death = {'D', "DEC 1969", ""};
  r.SsNumber = "275-22-0914";
  r.BenefitZip = "44109";
  return r;
}

class DelimitedText : public ::testing::Test {
 protected:
  DelimitedText() {
    SetDefaults(settings);
    settings.OutputType = kOutputDelimitedText;
  }
  // Header, the records, trailer: what a converter would call.
  std::string WriteIgi(std::initializer_list<IgiRecord> records) {
    return test::WrittenFile(
        [&](MemorySink& sink) {
          return MakeIgiWriter({sink, settings, clock, nullptr});
        },
        records);
  }
  std::string WriteSsdi(std::initializer_list<SsdiRecord> records) {
    return test::WrittenFile(
        [&](MemorySink& sink) {
          return MakeSsdiWriter({sink, settings, clock, nullptr});
        },
        records);
  }

  Settings settings;
  FixedClock clock{{1997, 3, 14}};
};

TEST_F(DelimitedText, EveryIgiFieldWithTheDelimitedTitles) {
  settings.IgiWanted.fill(true);
  EXPECT_BYTES_EQ(
      "Surname@Given name@Sex@Event type@Event day/month@Event year@Event date@Event place@"
      "Father's given name@Father's surname@Mother's given name@Mother's surname@Spouse's given name@"
      "Spouse's surname@Baptism date@Baptism temple@Endowment date@Endowment temple@Sealing date@"
      "Sealing place@Notes^"
      "Whitfield@Hannah @F@C@27 DEC@1861@27 DEC 1861@Kendal, Westmorland@Robert @Whitfield@@@@@"
      "2 SEP 1988@LANDO@@@11 JAN 1990@MANTI@Batch C1^"
      "\x1A",
      WriteIgi({SampleIgi()}));
}

TEST_F(DelimitedText, EverySsdiFieldWithTheDelimitedTitles) {
  settings.SsdiWanted.fill(true);
  // Birth and death are split each from its own date, both padded.
  EXPECT_BYTES_EQ(
      "Surname@Given name@Birth day/month@Birth year@Birth date@Birth place@Death day/month@Death year@"
      "Death date@Death place@Social Security Number@Residence zipcode@Residence place@Benefit zipcode@"
      "Benefit place^"
      "Novak@Frank @ 5 MAY@1899@5 MAY 1899@Ohio@   DEC@1969@DEC 1969@@275-22-0914@@@44109@^"
      "\x1A",
      WriteSsdi({SampleSsdi()}));
}

TEST_F(DelimitedText, DefaultFieldsLeaveOutTheCombinedDates) {
  EXPECT_BYTES_EQ(
      "Surname@Given name@Birth day/month@Birth year@Birth place@Death day/month@Death year@Death place@"
      "Social Security Number@Residence zipcode@Residence place@Benefit zipcode@Benefit place^"
      "Novak@Frank @ 5 MAY@1899@Ohio@   DEC@1969@@275-22-0914@@@44109@^\x1A",
      WriteSsdi({SampleSsdi()}));
}

TEST_F(DelimitedText, NoFieldWantedWritesOnlyTheEndOfFileByte) {
  settings.IgiWanted.fill(false);
  settings.SsdiWanted.fill(false);
  EXPECT_BYTES_EQ("\x1A", WriteIgi({SampleIgi(), SampleIgi()}));
  EXPECT_BYTES_EQ("\x1A", WriteSsdi({SampleSsdi()}));
}

TEST_F(DelimitedText, OneFieldIsFollowedByTheRecordDelimiter) {
  WantOnly(settings.IgiWanted, {IgiField::SEAL_TEMP});
  IgiRecord blank;
  EXPECT_BYTES_EQ("Sealing place^MANTI^^\x1A", WriteIgi({SampleIgi(), blank}));
  WantOnly(settings.SsdiWanted, {SsdiField::SURNAME});
  EXPECT_BYTES_EQ("Surname^Novak^\x1A", WriteSsdi({SampleSsdi()}));
}

TEST_F(DelimitedText, ValuesAndDelimitersAreWrittenByteForByte) {
  WantOnly(settings.IgiWanted, {IgiField::SURNAME, IgiField::SEX, IgiField::EVENT_TYPE, IgiField::DAY_MONTH,
                                IgiField::YEAR, IgiField::PLACE});
  IgiRecord r;  // blank codes stay blanks, an empty date splits into empty parts
  r.Surname = "O@Neil^";
  r.Event.Place = std::string(255, 'x');
  struct Case {
    std::string field, record, expected_record;
  };
  const Case cases[] = {
      {"@", "^", "O@Neil^@ @ @@@" + std::string(255, 'x') + "^"},
      {"", "", "O@Neil^  " + std::string(255, 'x')},
      {"\t", "\r\n", "O@Neil^\t \t \t\t\t" + std::string(255, 'x') + "\r\n"},
      {"0123456789", "\x1A\x1A",
       "O@Neil^0123456789 0123456789 012345678901234567890123456789" + std::string(255, 'x') + "\x1A\x1A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    settings.FieldDelimiter = c.field;
    settings.RecordDelimiter = c.record;
    settings.WantHeaders = false;  // the writer ignores it: the converter decides
    MemorySink sink;
    auto writer = MakeIgiWriter({sink, settings, clock, nullptr});
    writer->WriteRecord(r, {1, 0});
    writer->WriteRecord(r, {2, 1});
    EXPECT_BYTES_EQ(c.expected_record + c.expected_record, sink.Bytes());
  }
}

}  // namespace
}  // namespace talmo
