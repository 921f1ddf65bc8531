#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "config/settings.h"
#include "conversion/file_conversion.h"
#include "conversion/writer_source.h"
#include "conversion_fixture.h"
#include "input/input_channel.h"
#include "output/byte_sink.h"
#include "platform/cell_screen.h"
#include "platform/io_result.h"
#include "platform/program_exit.h"
#include "screens/progress_window.h"
#include "test_support.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/memory_file_system.h"
#include "ui/palette.h"
#include "writers/row_writer.h"

// The conversion on several threads must give exactly what the line-by-line
// conversion gives: the same bytes, the same counts and the same progress
// window at the end, for any input. Chunks as small as they can be put a
// chunk seam, and a conversion thread's guess at its start, into every
// kind of place: inside entries, blocks, long lines and CR LF pairs.
namespace talmo {
namespace {

using test::Crlf;
using test::HexDiff;
using test::ReadFile;

using test::Sample;

using test::Grown;
using test::Repeat;

// The CR LF extract with its line ends taken in turn from `ends`.
std::string EndedBy(const std::string& crlf, std::initializer_list<std::string_view> ends) {
  std::string out;
  std::size_t line = 0;
  for (std::size_t pos = 0; pos < crlf.size(); pos += 2) {
    const std::size_t end = std::min(crlf.find("\r\n", pos), crlf.size());
    out.append(crlf, pos, end - pos);
    if (end < crlf.size()) out += *(ends.begin() + line++ % ends.size());
    pos = end;
  }
  return out;
}

struct Outcome {
  std::string bytes;
  std::int64_t records = 0;
  std::int64_t lines_cut = 0;
  std::string window;  // the progress window's rows
  std::string notes;   // what the writers said a format could not hold
};

enum class Kind { kIgi, kSsdi };

// Line by line when `plan` is null.
Outcome Convert(Kind kind, const std::string& text, const Settings& settings, const ThreadPlan* plan) {
  MemoryFileSystem fs;
  fs.SetFile("A:IN.GED", text);
  InputChannel input(fs);
  EXPECT_EQ(input.Open("A:IN.GED"), 0);
  test::WindowedConversion conversion;
  const ConversionResult result =
      conversion.Run(kind == Kind::kIgi ? IndexKind::IGI : IndexKind::SSDI, settings, input, plan);
  Outcome outcome;
  outcome.bytes = conversion.sink.Bytes();
  outcome.records = result.counts.records;
  outcome.lines_cut = result.counts.lines_cut;
  outcome.notes = conversion.notes.str();
  for (int row = 8; row <= 17; ++row) outcome.window += conversion.screen.RowText(row) + "\n";
  return outcome;
}

Settings WithType(int type, bool plain) {
  Settings s;
  SetDefaults(s);
  s.OutputType = static_cast<std::uint16_t>(type);
  if (plain) {
    s.WantHeaders = false;
    s.DuplicateSpouses = false;
    s.IgiWanted[1] = s.IgiWanted[5] = false;
    s.FieldDelimiter = ";;";
  }
  return s;
}

// The writing thread converts no chunk of its own, converts chunks as a
// conversion thread does while it would wait, or walks every other chunk
// with the file's state: the seams between its rows and the conversion
// threads' fall in other places each way.
constexpr WritingThreadShare kShares[] = {WritingThreadShare::kNever, WritingThreadShare::kSharesWhileWaiting,
                                          WritingThreadShare::kEveryOther};

std::string ShareName(WritingThreadShare share) {
  return share == WritingThreadShare::kNever                ? "writing thread converts nothing"
         : share == WritingThreadShare::kSharesWhileWaiting ? "writing thread converts shares while waiting"
                                                            : "writing thread walks every other chunk";
}

// `lines_cut`, when given, is how many lines longer than 255 characters the
// text has.
void ExpectSameEverywhere(Kind kind, const std::string& name, const std::string& text, std::int64_t lines_cut = -1) {
  for (int type : {1, 2, 3, 4, 5, static_cast<int>(kOutputCsv)}) {
    for (bool plain : {false, true}) {
      const Settings settings = WithType(type, plain);
      const Outcome expected = Convert(kind, text, settings, nullptr);
      if (lines_cut >= 0) {
        EXPECT_EQ(expected.lines_cut, lines_cut) << name;
      }
      for (std::size_t chunk : {std::size_t{1}, std::size_t{700}, std::size_t{4096}}) {
        for (int threads : {1, 3}) {
          for (WritingThreadShare share : kShares) {
            SCOPED_TRACE(name + ", type " + std::to_string(type) + (plain ? ", plain" : "") + ", chunk " +
                         std::to_string(chunk) + ", threads " + std::to_string(threads) + ", " + ShareName(share));
            ThreadPlan plan{threads, chunk, 3, share};
            const Outcome actual = Convert(kind, text, settings, &plan);
            ASSERT_EQ(actual.bytes.size(), expected.bytes.size());
            ASSERT_TRUE(actual.bytes == expected.bytes) << HexDiff(expected.bytes, actual.bytes);
            EXPECT_EQ(actual.records, expected.records);
            EXPECT_EQ(actual.lines_cut, expected.lines_cut);
            EXPECT_EQ(actual.window, expected.window);
            EXPECT_EQ(actual.notes, expected.notes);
          }
        }
      }
    }
  }
}

TEST(ParallelConversion, SamplesAndLongerExtractsConvertAsLineByLine) {
  ExpectSameEverywhere(Kind::kIgi, "SMITH", Sample("SMITH.GED"));
  ExpectSameEverywhere(Kind::kSsdi, "KOWALSKI", Sample("KOWALSKI.GED"));
  ExpectSameEverywhere(Kind::kIgi, "SMITH grown", Grown(Sample("SMITH.GED"), 40000));
  ExpectSameEverywhere(Kind::kSsdi, "KOWALSKI grown", Grown(Sample("KOWALSKI.GED"), 40000));
}

TEST(ParallelConversion, AwkwardLinesConvertAsLineByLine) {
  const std::string igi = Grown(Sample("SMITH.GED"), 6000);
  const std::string ssdi = Grown(Sample("KOWALSKI.GED"), 6000);
  struct Case {
    const char* name;
    Kind kind;
    std::string text;
    std::int64_t lines_cut = 0;
  };
  std::string long_line = "1 NOTE " + std::string(3000, 'x');
  const std::vector<Case> cases = {
      {"empty", Kind::kIgi, ""},
      {"one line", Kind::kSsdi, "0 HEAD"},
      {"no final line end", Kind::kIgi, igi.substr(0, igi.size() - 2)},
      {"ends inside a sealing block", Kind::kIgi, igi.substr(0, igi.rfind("3 DATE"))},
      {"ends inside an individual", Kind::kSsdi, ssdi.substr(0, ssdi.rfind("0 TRLR") - 30)},
      {"lone LFs", Kind::kIgi,
       [&] {
         std::string t = igi;
         for (std::size_t at = 500; at < t.size(); at += 997) t[at] = '\n';
         return t;
       }()},
      {"LF alone", Kind::kIgi, EndedBy(igi, {"\n"})},
      {"LF CR", Kind::kSsdi, EndedBy(ssdi, {"\n\r"})},
      {"every kind of line end mixed", Kind::kIgi, EndedBy(igi, {"\r\n", "\n", "\r", "\n\r", "\n\n", "\r\r\n"})},
      {"runs of line ends longer than a chunk", Kind::kSsdi,
       [&] {
         std::string t = ssdi;
         for (std::size_t at = t.find("\r\n0 @", 1000), n = 0; at != std::string::npos && n < 6;
              at = t.find("\r\n0 @", at + 5000), ++n)
           t.insert(at, n % 3 == 0   ? std::string(1500, '\n')
                        : n % 3 == 1 ? Repeat("\r\n", 800) + "\r"
                                     : Repeat("\n\r", 900));
         return t;
       }()},
      {"CR without LF", Kind::kSsdi,
       [&] {
         std::string t = ssdi;
         for (std::size_t at = t.find('\n', 300); at != std::string::npos; at = t.find('\n', at + 700)) t.erase(at, 1);
         return t;
       }()},
      {"long lines", Kind::kIgi,
       [&] {
         std::string t = igi;
         for (std::size_t at = t.find("\r\n1 SEX"); at != std::string::npos && at < t.size() - 4000;
              at = t.find("\r\n1 SEX", at + 5000))
           t.insert(at + 2, long_line + "\r\n");
         return t;
       }(),
       2},
      {"a line with no end longer than a chunk", Kind::kSsdi, ssdi + std::string(9000, 'y'), 1},
      {"character 26 in the middle", Kind::kIgi, igi.substr(0, igi.size() / 2) + "\x1A" + igi},
      {"no family records", Kind::kIgi,
       [&] {
         std::string t;
         for (int i = 0; i < 300; ++i) t += Crlf("0 @I1@ INDI\n1 NAME A /B/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1800\n");
         return Crlf("0 HEAD\n1 SOUR IGI\n") + t + Crlf("0 @F1@ FAM\n0 TRLR\n");
       }()},
      {"groups without a family record, leaving values to the next", Kind::kIgi,
       Crlf("0 HEAD\n1 SOUR IGI\n") +
           Repeat(Crlf("0 @I9@ INDI\n1 NOTE carried on\n1 FAMS @F9@\n1 SEX F\n0 @I1@ INDI\n1 NAME A /B/\n"
                       "1 CHR\n2 DATE 1 JAN 1800\n0 @I2@ INDI\n1 NAME C /B/\n1 SEX M\n0 @F1@ FAM\n"),
                  300) +
           Crlf("0 TRLR\n")},
      {"consecutive family records", Kind::kIgi,
       Crlf("0 HEAD\n1 SOUR IGI\n0 @I1@ INDI\n1 NAME A /B/\n1 FAMS @F1@\n") +
           Repeat(Crlf("0 @F1@ FAM\n1 MARR\n2 DATE 1 JAN 1800\n"), 400) + Crlf("0 TRLR\n")},
      {"level-0 lines only", Kind::kSsdi, Repeat(Crlf("0 @I1@ INDI\n"), 2000)},
      {"header that never ends", Kind::kIgi, Crlf("0 HEAD\n") + Repeat(Crlf("1 SOUR IGI\n"), 2000)},
      {"character 26 ending a line longer than a chunk, an entry after it", Kind::kIgi,
       std::string(511, 'x') + "\x1A" + std::string(253, 'y') +
           Crlf("\n0 @I1@ INDI\n1 NAME A /B/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1800\n0 @F1@ FAM\n0 TRLR\n"),
       1},
      {"lines of 255, 256 and 257 characters, one ending the file", Kind::kSsdi,
       [&] {
         std::string t = ssdi;
         for (std::size_t at = t.find("\r\n1 NAME"), n = 0; at != std::string::npos && n < 9;
              at = t.find("\r\n1 NAME", at + 700), ++n)
           t.insert(at + 2, "1 NOTE " + std::string(248 + n % 3, 'n') + "\r\n");
         return t + std::string(256, 'z');
       }(),
       7},
  };
  for (const Case& c : cases) ExpectSameEverywhere(c.kind, c.name, c.text, c.lines_cut);
}

TEST(ParallelConversion, NumbersPastWhatTheFormatsHoldAsLineByLine) {
  // 70,000 marriages written from both sides: worksheet rows run out at
  // 65,536 and Quillmere numbers pass 32,767, both inside the chunks.
  const std::string text = Crlf("0 HEAD\n1 SOUR IGI\n") +
                           Repeat(Crlf("0 @I1@ INDI\n1 NAME A /B/\n1 FAMS\n0 @I2@ INDI\n0 @F1@ FAM\n"), 70000) +
                           Crlf("0 TRLR\n");
  for (int type : {2, 5}) {
    const Settings settings = WithType(type, false);
    const Outcome expected = Convert(Kind::kIgi, text, settings, nullptr);
    ASSERT_FALSE(expected.notes.empty());
    for (WritingThreadShare share : kShares) {
      SCOPED_TRACE("type " + std::to_string(type) + ", " + ShareName(share));
      ThreadPlan plan{share == WritingThreadShare::kEveryOther ? 1 : 3, 64 * 1024, 4, share};
      const Outcome actual = Convert(Kind::kIgi, text, settings, &plan);
      ASSERT_TRUE(actual.bytes == expected.bytes) << HexDiff(expected.bytes, actual.bytes);
      EXPECT_EQ(actual.records, 140000);
      EXPECT_EQ(actual.window, expected.window);
      EXPECT_EQ(actual.notes, expected.notes);
    }
  }
}

// Where the rows do not stand alone, any writer converts on threads as it
// is: the writing thread hands it every record, with its numbers, in the
// order of the line-by-line walk, and the trailer once. This one has no
// code for threads and notes every call it gets.
template <typename Record>
class CallLog final : public RecordWriter<Record> {
 public:
  void WriteHeader() override { log_ << "header\n"; }
  void WriteRecord(const Record& record, RecordPlace place) override {
    log_ << place.number << ' ' << place.row << ' ' << std::string_view(record.Surname) << '/'
         << std::string_view(record.GivenName) << '\n';
    ++records_;
  }
  void WriteTrailer(std::int64_t rows) override { log_ << "trailer " << rows << '\n'; }
  std::string Log() const { return log_.str(); }
  std::int64_t Records() const { return records_; }

 private:
  std::ostringstream log_;
  std::int64_t records_ = 0;
};

template <typename Record, typename Run>
std::string CallsOf(const std::string& text, const ThreadPlan* plan, Run run) {
  MemoryFileSystem fs;
  fs.SetFile("A:IN.GED", text);
  InputChannel input(fs);
  EXPECT_EQ(input.Open("A:IN.GED"), 0);
  NoProgress progress;
  MemorySink sink;
  FixedClock clock({2026, 12, 22});
  NeverStop never;
  // Quillmere's rows do not stand alone: the conversion threads keep records.
  Settings settings = WithType(2, false);
  CallLog<Record> writer;
  const ConversionResult result =
      run({IndexKind::IGI, settings, input, sink, progress, never, clock, nullptr, "IN.GED", "A:IN.DBF", plan}, writer);
  EXPECT_EQ(result.counts.records, writer.Records());
  EXPECT_TRUE(sink.Bytes().empty());
  return writer.Log();
}

TEST(ParallelConversion, AWriterOfItsOwnGetsTheCallsOfTheLineByLineWalk) {
  const std::string igi = Grown(Sample("SMITH.GED"), 30000);
  const std::string ssdi = Grown(Sample("KOWALSKI.GED"), 30000);
  for (std::size_t chunk : {std::size_t{1}, std::size_t{900}}) {
    for (WritingThreadShare share : kShares) {
      SCOPED_TRACE("chunk " + std::to_string(chunk) + ", " + ShareName(share));
      const ThreadPlan plan{2, chunk, 3, share};
      EXPECT_EQ(CallsOf<IgiRecord>(igi, &plan, ConvertIgi), CallsOf<IgiRecord>(igi, nullptr, ConvertIgi));
      EXPECT_EQ(CallsOf<SsdiRecord>(ssdi, &plan, ConvertSsdi), CallsOf<SsdiRecord>(ssdi, nullptr, ConvertSsdi));
    }
  }
}

// Rows that stand alone in a file that holds 1,000 of them, leaving out
// the rows past that: every wanted value and a line end.
class CappedRows final : public RowWriter {
 public:
  explicit CappedRows(ByteSink& sink) : sink_(sink) {}
  void WriteHeader() override { sink_.Put("header\n"); }
  void WriteRow(const FieldValues& values, RecordPlace place) override {
    if (place.row >= RowCapacity()) return;
    std::string row;
    for (int i = 0; i < kIgiFieldCount; ++i) row.append(values[i]).append("|");
    sink_.Put(row + "\n");
  }
  void WriteTrailer(std::int64_t rows) override { sink_.Put("rows " + std::to_string(rows) + "\n"); }
  std::int64_t RowCapacity() const override { return 1000; }
  void Put(std::string_view bytes) { sink_.Put(bytes); }

 private:
  ByteSink& sink_;
};

class CappedRowsWriter final : public IgiWriter {
 public:
  CappedRowsWriter(ByteSink& sink, const bool* wanted) : rows_(sink), wanted_(wanted) {}
  void WriteHeader() override { rows_.WriteHeader(); }
  void WriteRecord(const IgiRecord& record, RecordPlace place) override {
    values_.Take(record, wanted_);
    rows_.WriteRow(values_, place);
  }
  void WriteTrailer(std::int64_t rows) override { rows_.WriteTrailer(rows); }
  std::int64_t RowCapacity() const override { return rows_.RowCapacity(); }
  void PutRows(std::string_view bytes, std::int64_t) override { rows_.Put(bytes); }

 private:
  CappedRows rows_;
  const bool* wanted_;
  FieldValues values_;
};

// Counts the writers it makes: one for the file, and one for each share a
// thread made the rows' bytes of.
class CappedRowsSource final : public WriterSource {
 public:
  std::unique_ptr<IgiWriter> MakeIgi(const WriterContext& c) const override {
    ++made_;
    return std::make_unique<CappedRowsWriter>(c.sink, c.settings.IgiWanted.data());
  }
  std::unique_ptr<SsdiWriter> MakeSsdi(const WriterContext&) const override { return nullptr; }
  int Made() const { return made_; }

 private:
  mutable std::atomic<int> made_{0};
};

TEST(ParallelConversion, RowsThatStandAloneAreMadeOnTheThreadsUpToTheCapacity) {
  const std::string text = Grown(Sample("SMITH.GED"), 400000);
  const Settings settings = WithType(1, false);
  auto convert = [&](const ThreadPlan& plan, int& made) {
    MemoryFileSystem fs;
    fs.SetFile("A:IN.GED", text);
    InputChannel input(fs);
    EXPECT_EQ(input.Open("A:IN.GED"), 0);
    NoProgress progress;
    MemorySink sink;
    FixedClock clock({2026, 12, 22});
    NeverStop never;
    CappedRowsSource source;
    const ConversionResult result = ConvertFile({.kind = IndexKind::IGI,
                                                 .settings = settings,
                                                 .input = input,
                                                 .output = sink,
                                                 .progress = progress,
                                                 .stop = never,
                                                 .clock = clock,
                                                 .input_file_name = "IN.GED",
                                                 .output_name = "A:IN.TXT",
                                                 .plan = &plan,
                                                 .writers = &source});
    made = source.Made();
    return std::to_string(result.counts.records) + " " + std::to_string(result.counts.births) + " " +
           std::to_string(result.counts.marriages) + "\n" + sink.Bytes();
  };
  int made = 0;
  const std::string expected = convert(ThreadPlan{}, made);
  ASSERT_EQ(made, 1);
  ASSERT_GT(std::stoi(expected), 1000);
  for (WritingThreadShare share : kShares) {
    SCOPED_TRACE(ShareName(share));
    EXPECT_EQ(convert(ThreadPlan{3, 4096, 4, share}, made), expected);
    EXPECT_GT(made, 2);
  }
}

TEST(ParallelConversion, AReadFailureEndsTheRunWithItsMessage) {
  // The line-by-line reading reports it the same way.
  const std::string text = Grown(Sample("SMITH.GED"), 200000);
  MemoryFileSystem memory;
  memory.SetFile("A:IN.GED", text);
  memory.SetReadChunk(4096);
  FaultyFileSystem fs(memory);
  fs.Add({FileOp::kRead, 10, kIoReadError, "IN.GED"});
  InputChannel input(fs);
  ASSERT_EQ(input.Open("A:IN.GED"), 0);
  NoProgress progress;
  MemorySink sink;
  FixedClock clock({2026, 12, 22});
  NeverStop never;
  Settings settings = WithType(4, false);
  ThreadPlan plan{3, 4096, 3};
  try {
    ConvertFile({.kind = IndexKind::IGI,
                 .settings = settings,
                 .input = input,
                 .output = sink,
                 .progress = progress,
                 .stop = never,
                 .clock = clock,
                 .input_file_name = "IN.GED",
                 .output_name = "A:IN.TXT",
                 .plan = &plan});
    FAIL() << "the run went on";
  } catch (const ProgramExit& exit) {
    EXPECT_NE(exit.output.find("Error reading file"), std::string::npos) << exit.output;
    EXPECT_EQ(exit.status, 100);
  }
  // Nothing was read again after the failure.
  EXPECT_EQ(fs.Calls(FileOp::kRead), 10);
}

}  // namespace
}  // namespace talmo
