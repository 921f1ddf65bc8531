#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "config/settings.h"
#include "conversion/conversion_progress.h"
#include "conversion/file_conversion.h"
#include "conversion/kind_detection.h"
#include "conversion/stop_signal.h"
#include "conversion/thread_plan.h"
#include "input/input_channel.h"
#include "output/byte_sink.h"
#include "platform/clock.h"
#include "test_support.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/memory_file_system.h"

// A UTF-16 extract converts as its UTF-8 copy: the kind is told, and every
// output type gives the copy's bytes, line by line and on threads, whatever
// its byte order, its mark, its line ends and its CHAR line.
namespace talmo {
namespace {

using test::Grown;
using test::HexDiff;
using test::Sample;
using test::Utf16Copy;

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The samples with letters of every UTF-8 length in their values, and a
// place longer than a line holds in UTF-8 (its two-byte letters are cut
// where a UTF-8 file's are).
std::string IgiText() {
  std::string text = Replaced(Sample("SMITH.GED"), "John /Smith/", "Jöhn Renée /Smíth-王府井/");
  text = Replaced(text, "Bristol", "Brístol 😀 Жуков");
  return Replaced(text, "2 PLAC Bedminster", "2 PLAC " + test::Repeat("é", 130) + " Bedminster");
}
std::string SsdiText() {
  return Replaced(Replaced(Sample("KOWALSKI.GED"), "Kowalski", "Kowalski Łódź"), "Pittsburgh", "Pittsbürgh 𝄞");
}

// The CR LF text with every line end made `end`.
std::string EndedBy(const std::string& crlf, std::string_view end) { return Replaced(crlf, "\r\n", end); }
std::string EndName(std::string_view end) {
  return end == "\r\n" ? "CR LF" : end == "\n" ? "LF" : end == "\r" ? "CR" : "LF CR";
}

struct Made {
  std::string bytes;
  std::int64_t records = -1;
  std::string notes;
};

// The file converted as a batch run converts it: its kind and set told from
// its header, then converted from its first line.
Made Convert(const std::string& file, int type, const ThreadPlan* plan = nullptr) {
  MemoryFileSystem fs;
  fs.SetFile("A:IN.GED", file);
  InputChannel input(fs);
  EXPECT_EQ(input.Open("A:IN.GED"), 0);
  const ExtractHeader header = ReadExtractHeader(input);
  EXPECT_NE(header.kind, IndexKind::Unknown);
  EXPECT_EQ(input.Restart(), 0);
  Settings settings;
  SetDefaults(settings);
  settings.OutputType = static_cast<std::uint16_t>(type);
  MemorySink sink;
  NoProgress progress;
  NeverStop never;
  FixedClock clock({2026, 12, 22});
  std::ostringstream notes;
  const ConversionResult result = ConvertFile({.kind = header.kind,
                                               .settings = settings,
                                               .input = input,
                                               .output = sink,
                                               .progress = progress,
                                               .stop = never,
                                               .clock = clock,
                                               .notes = &notes,
                                               .input_file_name = "IN.GED",
                                               .output_name = "A:IN.OUT",
                                               .plan = plan != nullptr ? plan : &kLineByLine,
                                               .characters = header.characters});
  return {sink.Bytes(), result.counts.records, notes.str()};
}

void ExpectSame(const Made& expected, const Made& actual) {
  ASSERT_TRUE(actual.bytes == expected.bytes) << HexDiff(expected.bytes, actual.bytes);
  EXPECT_EQ(actual.records, expected.records);
  EXPECT_EQ(actual.notes, expected.notes);
}

struct Copy {
  std::string what;
  std::string bytes;
};

// The UTF-16 copies of a CR LF text: both byte orders, with and without
// the mark, each line end, the CHAR line as a program writes it or not
// changed (it says ANSEL in the samples).
std::vector<Copy> Utf16Copies(const std::string& crlf) {
  std::vector<Copy> copies;
  for (std::string_view end : {"\r\n", "\n", "\r", "\n\r"}) {
    for (bool big_endian : {false, true}) {
      for (bool mark : {true, false}) {
        const std::string text = EndedBy(big_endian == mark ? Replaced(crlf, "CHAR ANSEL", "CHAR UNICODE") : crlf, end);
        copies.push_back(
            {std::string(big_endian ? "big" : "little") + " endian" + (mark ? ", mark, " : ", ") + EndName(end),
             Utf16Copy(text, big_endian, mark)});
      }
    }
  }
  return copies;
}

TEST(Utf16Extract, EveryTypeGivesWhatItsUtf8CopyGives) {
  for (const std::string& crlf : {IgiText(), SsdiText()}) {
    // The UTF-8 copy says what it is; its line ends do not change the output.
    const std::string utf8 = Replaced(crlf, "CHAR ANSEL", "CHAR UTF-8");
    for (int type = 1; type <= kOutputTypeCount; ++type) {
      const Made expected = Convert(utf8, type);
      ASSERT_GT(expected.records, 0);
      for (const Copy& copy : Utf16Copies(crlf)) {
        SCOPED_TRACE(copy.what + ", type " + std::to_string(type));
        const Made actual = Convert(copy.bytes, type);
        if (type == kOutputXlsx && actual.bytes != expected.bytes) {
          // A workbook notes the time it was made: one made just after
          // matches where a second passed in between.
          ExpectSame(Convert(utf8, type), actual);
        } else {
          ExpectSame(expected, actual);
        }
      }
    }
  }
}

TEST(Utf16Extract, ConvertsOnThreadsAsItsUtf8CopyLineByLine) {
  // Chunks small enough to put a seam into every kind of place.
  const ThreadPlan plans[] = {{3, 1, 3, WritingThreadShare::kNever},
                              {3, 700, 3, WritingThreadShare::kSharesWhileWaiting},
                              {1, 4096, 3, WritingThreadShare::kEveryOther}};
  for (const std::string& crlf : {Grown(IgiText(), 40000), Grown(SsdiText(), 40000)}) {
    const std::string utf8 = Replaced(crlf, "CHAR ANSEL", "CHAR UTF-8");
    const std::vector<Copy> copies = Utf16Copies(crlf);
    for (int type : {1, 2, 3, 4, 5, static_cast<int>(kOutputCsv)}) {
      const Made expected = Convert(utf8, type);
      for (const Copy& copy : {copies.front(), copies.back()}) {
        for (const ThreadPlan& plan : plans) {
          SCOPED_TRACE(copy.what + ", type " + std::to_string(type) + ", chunk " + std::to_string(plan.chunk_bytes));
          ExpectSame(expected, Convert(copy.bytes, type, &plan));
        }
      }
    }
  }
}

}  // namespace
}  // namespace talmo
