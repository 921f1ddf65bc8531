#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "conversion/file_conversion.h"
#include "conversion_fixture.h"
#include "input/input_channel.h"
#include "output/byte_sink.h"
#include "platform/clock.h"
#include "platform/host_file_system.h"
#include "test_support.h"
#include "writers/writer_factory.h"

namespace talmo {
namespace {

using test::CompactSettings;
using test::Crlf;
using test::StopAtLine;
using test::WantOnly;
using F = SsdiField;

struct SsdiRun {
  std::string bytes;
  std::int64_t records = -1;
  test::ProgressLog progress;
};

SsdiRun Convert(std::string_view text, const Settings& settings, StopSignal* stop = nullptr) {
  test::ConversionRig rig(text, settings, stop, {1998, 4, 4});
  const ConversionResult result = ConvertFile(rig.File(IndexKind::SSDI));
  SsdiRun run;
  run.bytes = rig.sink.Bytes();
  run.records = result.counts.records;
  run.progress = rig.progress;
  return run;
}

std::string File(std::string_view body, std::string_view end = "0 TRLR\n") {
  return Crlf("0 HEAD\n1 SOUR SSDF\n2 VERS 1998.04\n" + std::string(body) + std::string(end));
}

TEST(SsdiConverter, IndividualWithNumberAndLocalityNotes) {
  std::string body =
      "0 @I1@ INDI\n"
      "1 NAME Walter /Kowalski/\n"
      "1 BIRT\n"
      "2 DATE 14 FEB 1902\n"
      "1 DEAT\n"
      "2 DATE NOV 1978\n"
      "2 PLAC Pittsburgh, Allegheny, Pennsylvania\n"
      "1 NOTE Social Security Number: 186-01-2345\n"
      "1 NOTE Death Residence Localities\n"
      "2 CONT Zip Code: 15212\n"
      "2 CONT Pittsburgh, Allegheny, PA\n"
      "1 NOTE Death Benefit Localities\n"
      "2 CONT Zip Code: 15213\n";
  SsdiRun run = Convert(File(body), CompactSettings());
  EXPECT_BYTES_EQ(
      "Kowalski|Walter |14 FEB|1902|14 FEB 1902||   NOV|1978|NOV 1978|Pittsburgh, Allegheny, Pennsylvania|"
      "186-01-2345|15212|Pittsburgh, Allegheny, PA|15213|\n\x1A",
      run.bytes);
  EXPECT_EQ(run.records, 1);
  EXPECT_EQ(run.progress.Last().records, 1);
}

TEST(SsdiConverter, NotesByPrefix) {
  struct Case {
    std::string_view notes;
    std::string_view expected;  // SS_NUMBER|RES_ZIP|RES_PLACE|BEN_ZIP|BEN_PLACE
  };
  const Case cases[] = {
      // Two localities: the first is kept; a zip line may come after it.
      {"1 NOTE Death Residence Localities\n2 CONT Bethel Park, PA\n2 CONT Pittsburgh, PA\n2 CONT Zip Code: 15102\n",
       "|15102|Bethel Park, PA||"},
      // CONT at any level continues the note; the next non-CONT line is handled.
      {"1 NOTE Death Benefit Localities\n1 CONT Zip Code: 44109\n3 CONT Cleveland, OH\n1 NOTE Social Security "
       "Number: 275-22-0914\n",
       "275-22-0914|||44109|Cleveland, OH"},
      // Only the 11 characters after the prefix and its blanks, however
      // many there are.
      {"1 NOTE Social Security Number: 186-01-2345 (verified)\n", "186-01-2345||||"},
      {"1 NOTE Social Security Number:186-01-2345\n", "186-01-2345||||"},
      {"1 NOTE Social Security Number:  186-01-2345\n", "186-01-2345||||"},
      {"1 NOTE Social Security Number:    186-01-2345 \n", "186-01-2345||||"},
      {"1 NOTE Social Security Number: 186-01\n", "186-01||||"},
      {"1 NOTE Social Security Number:\n", "||||"},
      {"1 NOTE Social Security Number: \n", "||||"},
      {"1 NOTE Social Security Number:   \n", "||||"},
      {"1 NOTE Social Security Number:\t186-01-2345\n", "186-01-2345||||"},
      // Other notes are passed over and the walk goes on.
      {"1 NOTE Issued in Ohio\n2 CONT Zip Code: 99999\n1 NOTE Social Security Number: 1\n", "1||||"},
      {"1 NOTE Issued in Ohio\n1 NOTE Death Residence Localities\n2 CONT Zip Code:\n", "||||"},
      {"1 NOTE Death Residence Localities\n2 CONT Zip Code: 15102\n1 NOTE Death Residence Localities\n"
       "2 CONT Zip Code: 15103\n",
       "|15103|||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notes);
    Settings s = CompactSettings();
    WantOnly(s.SsdiWanted, {F::SS_NUMBER, F::RES_ZIP, F::RES_PLACE, F::BEN_ZIP, F::BEN_PLACE});
    std::string body = "0 @I1@ INDI\n" + std::string(c.notes) + "1 NAME Frank /Novak/\n";
    s.SsdiWanted[static_cast<std::size_t>(F::SURNAME)] = true;
    SsdiRun run = Convert(File(body), s);
    EXPECT_BYTES_EQ("Novak|" + std::string(c.expected) + "\n\x1A", run.bytes);
  }
}

// A dual year in either date is the year text whole, beside the day and
// month before it.
TEST(SsdiConverter, DualYearsInBothDates) {
  Settings s = CompactSettings();
  WantOnly(s.SsdiWanted, {F::BIRTH_DM, F::BIRTHYEAR, F::BIRTHDATE, F::DEATH_DM, F::DEATHYEAR});
  const std::string body = "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 BIRT\n2 DATE 11 FEB 1731/32\n1 DEAT\n2 DATE 1790/1\n";
  EXPECT_BYTES_EQ("11 FEB|1731/32|11 FEB 1731/32|      |1790/1\n\x1A", Convert(File(body), s).bytes);
}

TEST(SsdiConverter, EventsNeedTheBareTagAndTheLaterOneWins) {
  Settings s = CompactSettings();
  WantOnly(s.SsdiWanted, {F::BIRTHDATE, F::BIRTHPLACE, F::DEATHDATE, F::DEATHPLACE});
  std::string body =
      "0 @I1@ INDI\n"
      "1 DEAT\n2 DATE 1 JAN 1970\n2 PLAC Ohio\n"
      "1 DEAT Y\n2 DATE 2 FEB 1971\n2 PLAC Iowa\n"
      "1 BIRT\n2 DATE 9 SEP 1921\n2 PLAC Texas\n"
      "1 BIRT\n2 PLAC Texas\n2 TEMP Utah\n";
  SsdiRun run = Convert(File(body), s);
  EXPECT_BYTES_EQ("|Utah|1 JAN 1970|Ohio\n\x1A", run.bytes);
}

TEST(SsdiConverter, EveryIndividualGivesOneRecordAndOtherRecordsNothing) {
  Settings s = CompactSettings();
  s.WantHeaders = true;
  WantOnly(s.SsdiWanted, {F::SURNAME, F::GIVEN_NAME, F::SS_NUMBER});
  std::string body =
      "0 @I1@ INDI\n1 NAME Helen M /Kowalski/\n1 NOTE Social Security Number: 198-14-7730\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 NAME Not /Taken/\n1 NOTE Social Security Number: 000-00-0000\n"
      "0 @I2@ INDI\n"
      "0 @I3@ INDI\n1 NAME Rosa /Delgado Ruiz/\n1 NAME Rosa /Ruiz/\n";
  SsdiRun run = Convert(File(body), s);
  EXPECT_BYTES_EQ(
      "Surname|Given name|Social Security Number\n"
      "Kowalski|Helen M |198-14-7730\n"
      "||\n"
      "Ruiz|Rosa |\n"
      "\x1A",
      run.bytes);
  EXPECT_EQ(run.records, 3);
  EXPECT_EQ(run.progress.Last().records, 3);
}

TEST(SsdiConverter, FileWithoutTrailerStillWritesTheLastIndividual) {
  Settings s = CompactSettings();
  WantOnly(s.SsdiWanted, {F::SURNAME, F::DEATHDATE, F::RES_ZIP});
  struct Case {
    std::string_view body;
    std::string_view expected;
  };
  const Case cases[] = {
      // The last line is read but, as the end is then reached, not handled.
      {"0 @I1@ INDI\n1 NAME Frank /Novak/\n", "||\n\x1A"},
      {"0 @I1@ INDI\n1 NAME Frank /Novak/\n1 BIRT\n", "Novak||\n\x1A"},
      {"0 @I1@ INDI\n1 NAME Frank /Novak/\n1 DEAT\n2 DATE DEC 1969", "Novak|DEC 1969|\n\x1A"},
      {"0 @I1@ INDI\n1 NAME Frank /Novak/\n1 NOTE Death Residence Localities\n2 CONT Zip Code: 44109\n",
       "Novak||44109\n\x1A"},
      {"", "\x1A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    SsdiRun run = Convert(File(c.body, ""), s);
    EXPECT_BYTES_EQ(c.expected, run.bytes);
  }
}

TEST(SsdiConverter, NextFileDropsThePendingRecordAndTheTrailer) {
  Settings s = CompactSettings();
  WantOnly(s.SsdiWanted, {F::SURNAME});
  // Lines 1-3 are the header; 4-5 the first individual; 6 writes it; 9 is a
  // CONT line of the second; 10 is the trailer line.
  std::string body =
      "0 @I1@ INDI\n1 NAME Walter /Kowalski/\n"
      "0 @I2@ INDI\n1 NAME Frank /Novak/\n1 NOTE Death Benefit Localities\n2 CONT Zip Code: 44109\n";
  struct Case {
    int stop_line;
    std::string_view expected;
  };
  const Case cases[] = {
      {5, ""}, {6, ""}, {7, "Kowalski\n"}, {9, "Kowalski\n"}, {10, "Kowalski\n"}, {11, "Kowalski\nNovak\n\x1A"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stop_line);
    StopAtLine stop(c.stop_line);
    SsdiRun run = Convert(File(body), s, &stop);
    EXPECT_BYTES_EQ(c.expected, run.bytes);
    if (c.stop_line <= 10) {
      EXPECT_EQ(stop.Asked(), c.stop_line);
    }
  }
}

}  // namespace
}  // namespace talmo
