#include <gtest/gtest.h>

#include <algorithm>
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
using F = IgiField;

struct IgiRun {
  std::string bytes;
  std::int64_t records = -1;
  std::int64_t births = -1;
  std::int64_t marriages = -1;
  bool stopped = false;
  test::ProgressLog progress;
};

// Converts `text` (already with its line ends) as an IGI file into
// delimited text in memory.
IgiRun Convert(std::string_view text, const Settings& settings, StopSignal* stop = nullptr) {
  test::ConversionRig rig(text, settings, stop, {1997, 3, 14});
  const ConversionResult result = ConvertFile(rig.File(IndexKind::IGI));
  IgiRun run;
  run.bytes = rig.sink.Bytes();
  run.records = result.counts.records;
  run.births = result.counts.births;
  run.marriages = result.counts.marriages;
  run.stopped = result.stopped;
  run.progress = rig.progress;
  return run;
}

constexpr std::string_view kHead = "0 HEAD\n1 SOUR IGI\n2 VERS 4.02\n";

// Father with NAME before SEX, mother with SEX before NAME, ordinances,
// a note and a family with an SLGC block.
constexpr std::string_view kChristening =
    "0 @I1@ INDI\n"
    "1 NAME John /Smith/\n"
    "1 SEX M\n"
    "1 CHR\n"
    "2 DATE 12 MAR 1850\n"
    "2 PLAC Bristol\n"
    "1 BAPL\n"
    "2 DATE 5 JUN 1975\n"
    "2 TEMP SLAKE\n"
    "1 ENDL\n"
    "2 DATE 10 JUL 1975\n"
    "2 TEMP LOGAN\n"
    "1 FAMC @F1@\n"
    "1 NOTE Batch C012345\n"
    "0 @I2@ INDI\n"
    "1 NAME William /Smith/\n"
    "1 SEX M\n"
    "1 FAMS @F1@\n"
    "0 @I3@ INDI\n"
    "1 SEX F\n"
    "1 NAME Mary Ann /Jones/\n"
    "1 FAMS @F1@\n"
    "0 @F1@ FAM\n"
    "1 HUSB @I2@\n"
    "1 WIFE @I3@\n"
    "1 CHIL @I1@\n"
    "2 SLGC\n"
    "3 DATE 20 AUG 1976\n"
    "3 TEMP MANTI\n";

constexpr std::string_view kChristeningRecord =
    "Smith|John |M|C|12 MAR|1850|12 MAR 1850|Bristol|William |Smith|Mary Ann |Jones|||"
    "5 JUN 1975|SLAKE|10 JUL 1975|LOGAN|20 AUG 1976|MANTI|Batch C012345\n";

std::string Marriage(std::string_view principal_sex_line) {
  return "0 @I6@ INDI\n"
         "1 NAME Thomas /Brown/\n" +
         std::string(principal_sex_line) +
         "1 FAMS @F3@\n"
         "1 NOTE Batch M045678\n"
         "0 @I7@ INDI\n"
         "1 NAME Elizabeth /Green/\n"
         "1 SEX F\n"
         "1 FAMS @F3@\n"
         "0 @F3@ FAM\n"
         "1 HUSB @I6@\n"
         "1 WIFE @I7@\n"
         "1 MARR\n"
         "2 DATE 3 OCT 1872\n"
         "2 PLAC Leeds\n"
         "1 SLGS\n"
         "2 DATE 14 FEB 1980\n"
         "2 TEMP LANDO\n";
}

std::string File(std::string_view body, std::string_view end = "0 TRLR\n") {
  return Crlf(std::string(kHead) + std::string(body) + std::string(end));
}

TEST(IgiConverter, ChristeningEntryGivesOneRecordWithParentsAndSealing) {
  IgiRun run = Convert(File(kChristening), CompactSettings());
  EXPECT_BYTES_EQ(std::string(kChristeningRecord) + "\x1A", run.bytes);
  EXPECT_EQ(run.records, 1);
  EXPECT_EQ(run.births, 1);
  EXPECT_EQ(run.marriages, 0);
  EXPECT_EQ(run.progress.Last().records, 1);
  EXPECT_EQ(run.progress.Last().births, 1);
  EXPECT_EQ(run.progress.Last().marriages, 0);
}

TEST(IgiConverter, MarriageWithDuplicateSpousesWritesBothSides) {
  IgiRun run = Convert(File(Marriage("1 SEX M\n")), CompactSettings());
  EXPECT_BYTES_EQ(
      "Brown|Thomas |M|M| 3 OCT|1872|3 OCT 1872|Leeds|||||Elizabeth |Green|||||14 FEB 1980|LANDO|Batch M045678\n"
      "Green|Elizabeth |F|M| 3 OCT|1872|3 OCT 1872|Leeds|||||Thomas |Brown|||||14 FEB 1980|LANDO|Batch M045678\n"
      "\x1A",
      run.bytes);
  EXPECT_EQ(run.records, 2);
  EXPECT_EQ(run.births, 0);
  EXPECT_EQ(run.marriages, 1);
  EXPECT_EQ(run.progress.Last().records, 2);
  EXPECT_EQ(run.progress.Last().births, 0);
  EXPECT_EQ(run.progress.Last().marriages, 1);
}

// Notes each call with the numbers it is given: the record's number and
// the rows before it, and the count at the trailer.
class CallLog final : public IgiWriter {
 public:
  void WriteHeader() override { log_ += "header;"; }
  void WriteRecord(const IgiRecord& r, RecordPlace place) override {
    log_ += std::string(r.Surname) + "#" + std::to_string(place.number) + "@" + std::to_string(place.row) + ";";
  }
  void WriteTrailer(std::int64_t rows) override { log_ += "trailer " + std::to_string(rows) + ";"; }
  const std::string& Log() const { return log_; }

 private:
  std::string log_;
};

TEST(IgiConverter, BothSidesOfAMarriageCarryTheFirstSidesNumber) {
  Settings s = CompactSettings();
  s.OutputType = kOutputQuillmere;  // a format whose header is always written
  s.WantHeaders = false;
  test::ConversionRig rig(File(std::string(kChristening) + Marriage("1 SEX M\n") + std::string(kChristening)), s,
                          nullptr, {1997, 3, 14});
  CallLog writer;
  const ConversionResult result = ConvertIgi(rig.File(IndexKind::IGI), writer);
  EXPECT_EQ(writer.Log(), "header;Smith#1@0;Brown#2@1;Green#2@2;Smith#4@3;trailer 4;");
  EXPECT_EQ(result.counts.records, 4);
}

// Notes, at each record, the line the walk gave its entry (a combined
// output's Line column).
class EntryLineLog final : public IgiWriter {
 public:
  explicit EntryLineLog(const SourceColumns& source) : source_(source) {}
  void WriteHeader() override {}
  void WriteRecord(const IgiRecord& r, RecordPlace) override {
    log_ += std::string(r.Surname) + "@" + std::to_string(source_.line) + ";";
  }
  void WriteTrailer(std::int64_t) override {}
  const std::string& Log() const { return log_; }

 private:
  const SourceColumns& source_;
  std::string log_;
};

// An entry's line is where its first record begins: the principal's, or in
// an entry without one its family record, not the entry before's line (nor
// 0 at the file's start).
TEST(IgiConverter, AnEntryBeginsAtItsFirstRecordWithOrWithoutAPrincipal) {
  const std::string lone = "0 @F9@ FAM\n1 MARR\n2 DATE 1890\n";
  const std::string christening(kChristening);
  const std::string marriage = Marriage("1 SEX M\n");
  // The line of `text`'s first `marker` in the file of `body`.
  auto line_of = [](const std::string& body, std::string_view marker) {
    const std::string file = File(body);
    return std::to_string(
        1 + std::count(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.find(marker)), '\n'));
  };
  const std::string note = "0 @N1@ NOTE\n1 CONT x\n";
  const struct {
    std::string body;
    std::string want;
  } cases[] = {
      {lone, "@4;"},
      {lone + christening, "@4;Smith@" + line_of(lone + christening, "@I1@") + ";"},
      {christening + lone, "Smith@4;@" + line_of(christening + lone, "@F9@") + ";"},
      {marriage + note + lone, "Brown@4;@" + line_of(marriage + note + lone, "@F9@") + ";"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    Settings s = CompactSettings();
    s.DuplicateSpouses = false;
    test::ConversionRig rig(File(c.body), s, nullptr, {1997, 3, 14});
    SourceColumns source{.file = "IN.GED"};
    FileToConvert file = rig.File(IndexKind::IGI);
    file.source_columns = &source;
    EntryLineLog writer(source);
    ConvertIgi(file, writer);
    EXPECT_EQ(writer.Log(), c.want);
  }
}

TEST(IgiConverter, MarriageSidesBySexAndDuplicateSetting) {
  struct Case {
    bool duplicate;
    std::string_view sex_line;
    std::string_view expected;
    std::int64_t records;
  };
  const Case cases[] = {
      {false, "1 SEX M\n", "Brown|Thomas |M|Elizabeth |Green\n\x1A", 1},
      {true, "1 SEX F\n", "Brown|Thomas |F|Elizabeth |Green\nGreen|Elizabeth |M|Thomas |Brown\n\x1A", 2},
      {true, "", "Brown|Thomas | |Elizabeth |Green\nGreen|Elizabeth | |Thomas |Brown\n\x1A", 2},
      {true, "1 SEX U\n", "Brown|Thomas | |Elizabeth |Green\nGreen|Elizabeth | |Thomas |Brown\n\x1A", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sex_line) + (c.duplicate ? " duplicate" : " single"));
    Settings s = CompactSettings();
    s.DuplicateSpouses = c.duplicate;
    WantOnly(s.IgiWanted, {F::SURNAME, F::GIVEN_NAME, F::SEX, F::S_GIVEN, F::S_SURNAME});
    IgiRun run = Convert(File(Marriage(c.sex_line)), s);
    EXPECT_BYTES_EQ(c.expected, run.bytes);
    EXPECT_EQ(run.records, c.records);
    EXPECT_EQ(run.marriages, 1);
    EXPECT_EQ(run.progress.Last().records, c.records);
    EXPECT_EQ(run.progress.DuplicateSpouses(), c.duplicate);
  }
}

TEST(IgiConverter, MainEventIsTheLastBirthOrChristeningWithoutAValue) {
  struct Case {
    std::string_view principal_lines;
    std::string_view expected;
  };
  const Case cases[] = {
      {"1 BIRT\n2 DATE ABT 1853\n2 PLAC Bedminster\n", "B|ABT 1853|Bedminster\n"},
      {"1 BIRT\n2 DATE 1 JAN 1850\n1 CHR\n2 DATE 9 JAN 1850\n", "C|9 JAN 1850|\n"},
      {"1 CHR\n2 DATE 9 JAN 1850\n2 PLAC Kendal\n1 BIRT\n2 DATE 1 JAN 1850\n", "B|1 JAN 1850|\n"},
      // A value after the tag: no event, and its sub-lines are passed over.
      {"1 CHR\n2 DATE 9 JAN 1850\n1 BIRT Y\n2 DATE 1 JAN 1850\n2 PLAC Bath\n", "C|9 JAN 1850|\n"},
      {"1 CHR\n2 DATE 9 JAN 1850\n1 BIRTH\n2 DATE 1 JAN 1850\n", "C|9 JAN 1850|\n"},
      // Within the block the later place line wins, PLAC or TEMP.
      {"1 CHR\n2 PLAC Kendal\n2 TEMP Bath\n2 NOTE x\n2 DATE 1850\n", "C|1850|Bath\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.principal_lines);
    Settings s = CompactSettings();
    WantOnly(s.IgiWanted, {F::EVENT_TYPE, F::DATE, F::PLACE});
    std::string body = "0 @I1@ INDI\n1 NAME Ann /Lee/\n" + std::string(c.principal_lines) +
                       "0 @I2@ INDI\n1 NAME Tom /Lee/\n1 SEX M\n0 @F1@ FAM\n1 CHIL @I1@\n";
    IgiRun run = Convert(File(body), s);
    EXPECT_BYTES_EQ(std::string(c.expected) + "\x1A", run.bytes);
    EXPECT_EQ(run.births, 1);
  }
}

TEST(IgiConverter, ParentNeedsBothSexAndNameAndASexOfMOrF) {
  struct Case {
    std::string_view parents;
    std::string_view expected;
  };
  const Case cases[] = {
      {"0 @I2@ INDI\n1 SEX M\n1 NAME Wm /Smith/\n0 @I3@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n",
       "Wm |Smith|Mary |Jones\n"},
      {"0 @I2@ INDI\n1 NAME Wm /Smith/\n1 FAMS @F1@\n", "|||\n"},
      {"0 @I2@ INDI\n1 NAME Wm /Smith/\n1 SEX U\n", "|||\n"},
      // A later parent of the same sex replaces the earlier one.
      {"0 @I2@ INDI\n1 SEX F\n1 NAME Mary /Jones/\n0 @I3@ INDI\n1 SEX F\n1 NAME Ann /Hill/\n", "||Ann |Hill\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parents);
    Settings s = CompactSettings();
    WantOnly(s.IgiWanted, {F::F_GIVEN, F::F_SURNAME, F::M_GIVEN, F::M_SURNAME});
    std::string body =
        "0 @I1@ INDI\n1 NAME John /Smith/\n1 CHR\n2 DATE 1850\n" + std::string(c.parents) + "0 @F1@ FAM\n1 CHIL @I1@\n";
    IgiRun run = Convert(File(body), s);
    EXPECT_BYTES_EQ(std::string(c.expected) + "\x1A", run.bytes);
  }
}

TEST(IgiConverter, ChristenedPrincipalWithFamsTakesNoSpouseIntoItsRecord) {
  Settings s = CompactSettings();
  WantOnly(s.IgiWanted, {F::SURNAME, F::EVENT_TYPE, F::F_GIVEN, F::S_GIVEN, F::S_SURNAME});
  std::string body =
      "0 @I1@ INDI\n1 NAME John /Smith/\n1 CHR\n2 DATE 1850\n1 FAMS @F9@\n"
      "0 @I2@ INDI\n1 NAME Wm /Smith/\n1 SEX M\n"
      "0 @F1@ FAM\n1 CHIL @I1@\n";
  IgiRun run = Convert(File(body), s);
  EXPECT_BYTES_EQ("Smith|C|||\n\x1A", run.bytes);
  EXPECT_EQ(run.births, 1);
}

TEST(IgiConverter, GroupWithoutFamilyLeavesItsValuesToTheNextGroup) {
  Settings s = CompactSettings();
  WantOnly(s.IgiWanted, {F::SURNAME, F::EVENT_TYPE, F::NOTES});
  std::string body =
      "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 NOTE from Ann\n"
      "0 @I2@ INDI\n1 NAME Bob /Ray/\n1 CHR\n2 DATE 1850\n"
      "0 @F1@ FAM\n1 CHIL @I2@\n";
  IgiRun run = Convert(File(body), s);
  EXPECT_BYTES_EQ("Ray|C|from Ann\n\x1A", run.bytes);
}

TEST(IgiConverter, ConsecutiveFamilyRecordsFillOneMarriage) {
  Settings s = CompactSettings();
  s.DuplicateSpouses = false;
  WantOnly(s.IgiWanted, {F::SURNAME, F::EVENT_TYPE, F::DATE, F::PLACE, F::SEAL_TEMP});
  std::string body =
      "0 @I6@ INDI\n1 NAME Thomas /Brown/\n1 FAMS @F3@\n"
      "0 @I7@ INDI\n1 NAME Elizabeth /Green/\n"
      "0 @F3@ FAM\n1 MARR\n2 DATE 1870\n2 PLAC Leeds\n"
      "0 @F4@ FAM\n1 HUSB @I6@\n1 MARR\n2 DATE 1871\n1 SLGS\n2 TEMP LANDO\n"
      "0 @I8@ INDI\n1 NAME Hannah /Kay/\n1 CHR\n2 DATE 1861\n"
      "0 @F5@ FAM\n1 CHIL @I8@\n";
  IgiRun run = Convert(File(body), s);
  EXPECT_BYTES_EQ("Brown|M|1871||LANDO\nKay|C|1861||\n\x1A", run.bytes);
  EXPECT_EQ(run.marriages, 1);
  EXPECT_EQ(run.births, 1);
  EXPECT_EQ(run.records, 2);
}

TEST(IgiConverter, NoFamilyRecordsGiveHeaderAndTrailerOnly) {
  Settings s = CompactSettings();
  s.WantHeaders = true;
  std::string body = "0 @I1@ INDI\n1 NAME John /Smith/\n1 CHR\n2 DATE 1850\n0 @I2@ INDI\n1 NAME Wm /Smith/\n";
  IgiRun run = Convert(File(body), s);
  EXPECT_BYTES_EQ(
      "Surname|Given name|Sex|Event type|Event day/month|Event year|Event date|Event place|"
      "Father's given name|Father's surname|Mother's given name|Mother's surname|Spouse's given name|"
      "Spouse's surname|Baptism date|Baptism temple|Endowment date|Endowment temple|Sealing date|"
      "Sealing place|Notes\n\x1A",
      run.bytes);
  EXPECT_EQ(run.records, 0);
}

TEST(IgiConverter, FileWithoutTrailerWritesTheLastGroupOnlyInsideAFamilyBlock) {
  struct Case {
    std::string_view name;
    std::string_view body;
    std::string_view expected;
  };
  const std::string christening = "0 @I1@ INDI\n1 NAME John /Smith/\n1 CHR\n2 DATE 1850\n0 @F1@ FAM\n";
  const std::string marriage = "0 @I6@ INDI\n1 NAME Tom /Brown/\n1 FAMS @F3@\n0 @I7@ INDI\n0 @F3@ FAM\n";
  const std::string slgc = christening + "1 CHIL @I1@\n2 SLGC\n3 DATE 1976\n";
  const std::string slgc_unended = slgc.substr(0, slgc.size() - 1);
  const std::string marr = marriage + "1 MARR\n2 DATE 1872\n";
  const std::string slgs_unended = marriage + "1 MARR\n2 DATE 1872\n1 SLGS\n2 DATE 1980";
  const std::string chil = christening + "1 CHIL @I1@\n";
  const std::string husb = marriage + "1 HUSB @I6@\n";
  const Case cases[] = {
      {"SLGC block", slgc, "Smith|C|1976\n\x1A"}, {"SLGC block, no final line end", slgc_unended, "Smith|C|1976\n\x1A"},
      {"MARR block", marr, "Brown|M|\n\x1A"},     {"SLGS block, no final line end", slgs_unended, "Brown|M|1980\n\x1A"},
      {"child family, no block", chil, "\x1A"},   {"marriage family, no block", husb, "\x1A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s = CompactSettings();
    s.DuplicateSpouses = false;
    WantOnly(s.IgiWanted, {F::SURNAME, F::EVENT_TYPE, F::SEAL_DATE});
    IgiRun run = Convert(File(c.body, ""), s);
    EXPECT_BYTES_EQ(c.expected, run.bytes);
  }
}

TEST(IgiConverter, NextFileStopsAtOnceWithoutTrailerAndDropsThePendingGroup) {
  Settings s = CompactSettings();
  s.WantHeaders = true;
  WantOnly(s.IgiWanted, {F::SURNAME, F::DATE});
  // Lines 1-3 are the header, 4-10 the first group, 11 ends it; 14 is a DATE
  // of the second group, 18 the trailer line that would end that group.
  std::string body =
      "0 @I1@ INDI\n1 NAME John /Smith/\n1 CHR\n2 DATE 1850\n0 @I2@ INDI\n0 @F1@ FAM\n1 CHIL @I1@\n"
      "0 @I8@ INDI\n1 NAME Ann /Kay/\n1 CHR\n2 DATE 1861\n2 PLAC Kendal\n0 @F5@ FAM\n1 CHIL @I8@\n";
  struct Case {
    int stop_line;
    std::string_view expected;
  };
  const Case cases[] = {
      {1, "Surname|Event date\n"},
      {9, "Surname|Event date\n"},
      {11, "Surname|Event date\n"},
      {12, "Surname|Event date\nSmith|1850\n"},
      {14, "Surname|Event date\nSmith|1850\n"},
      {18, "Surname|Event date\nSmith|1850\n"},
      {19, "Surname|Event date\nSmith|1850\nKay|1861\n\x1A"},  // past the last line: never stopped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stop_line);
    StopAtLine stop(c.stop_line);
    IgiRun run = Convert(File(body), s, &stop);
    EXPECT_BYTES_EQ(c.expected, run.bytes);
    if (c.stop_line < 19) {
      EXPECT_EQ(stop.Asked(), c.stop_line);  // no line read after the stop
    }
  }
}

}  // namespace
}  // namespace talmo
