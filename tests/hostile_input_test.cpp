#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "config/settings.h"
#include "control/driver.h"
#include "conversion/file_conversion.h"
#include "conversion_fixture.h"
#include "input/input_channel.h"
#include "output/byte_sink.h"
#include "platform/clock.h"
#include "platform/key_source.h"
#include "platform/program_exit.h"
#include "screens/progress_window.h"
#include "test_support.h"
#include "tests/support/memory_file_system.h"
#include "ui/palette.h"

// Inputs no extract looks like, some of them megabytes long: the kind
// detection and both converters read each to its end, into every output
// format, and the batch run over it ends normally. Nothing here times the
// work; a loop that never ends shows as a test that never ends.
namespace talmo {
namespace {

using test::Crlf;
using test::ReadFile;

using test::Sample;

// A small deterministic generator, so a failure can be replayed.
class Lcg {
 public:
  std::uint32_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  std::size_t Below(std::size_t n) { return Next() % n; }

 private:
  std::uint64_t state_ = 20240601;
};

const std::string kIgiHead = Crlf("0 HEAD\n1 SOUR IGI\n");
const std::string kChristening = Crlf(
    "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 CHR\n2 DATE 12 MAR 1850\n"
    "0 @I2@ INDI\n1 NAME William /Smith/\n1 SEX M\n0 @F1@ FAM\n1 CHIL @I1@\n0 TRLR\n");

using test::Repeat;

// SMITH.GED 2000 times over, each line ended as `end_of(line number)` says.
std::string SmithEndedBy(std::string_view (*end_of)(std::size_t)) {
  const std::string text = Repeat(Sample("SMITH.GED"), 2000);
  std::string out;
  std::size_t line = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += 2) {
    const std::size_t end = text.find("\r\n", pos);
    out.append(text, pos, end - pos);
    out += end_of(line++);
    pos = end;
  }
  return out;
}

std::string LinesWithoutCr() {
  return SmithEndedBy([](std::size_t) { return std::string_view("\n"); });
}

std::string LinesEndedByLfCr() {
  return SmithEndedBy([](std::size_t) { return std::string_view("\n\r"); });
}

// Every kind of line end, and now and then an empty line of each.
std::string MixedLineEnds() {
  return SmithEndedBy([](std::size_t line) {
    static constexpr std::string_view kEnds[] = {"\r\n", "\n", "\r", "\n\r", "\n\n", "\r\r", "\r\n\r\n"};
    return kEnds[line * 7919 % std::size(kEnds)];
  });
}

std::string EndlessLine() {
  // A NAME of 6 MB, then a whole entry that must still be found.
  return kIgiHead + "0 @I9@ INDI\r\n1 NAME " + std::string(6 << 20, 'x') + "\r\n" + kChristening;
}

std::string NulBytes() {
  std::string sample = Sample("SMITH.GED");
  std::string out = std::string(1 << 20, '\0');
  for (int i = 0; i < 200; ++i) {
    std::string copy = sample;
    copy[static_cast<std::size_t>(i) * 7 % copy.size()] = '\0';
    out += copy;
  }
  return out;
}

std::string LevelsInAnyOrder() {
  const char* tags[] = {"INDI",   "FAM",       "HEAD",     "NAME A /B/", "SEX M",  "SEX F",  "CHR",
                        "BIRT",   "BAPL",      "ENDL",     "MARR",       "SLGS",   "SLGC",   "DATE 1 JAN 1900",
                        "PLAC X", "TEMP Y",    "FAMS @F@", "FAMC @F@",   "NOTE n", "CONT c", "SOUR IGI",
                        "TRLR",   "@I1@ INDI", "@F1@ FAM"};
  Lcg random;
  std::string out = kIgiHead;
  for (int i = 0; i < 200000; ++i) {
    out += static_cast<char>('0' + random.Below(10));
    out += ' ';
    out += tags[random.Below(std::size(tags))];
    out += "\r\n";
  }
  return out;
}

std::string ManyFamilies() {
  return kIgiHead + Repeat(Crlf("0 @F1@ FAM\n1 MARR\n2 DATE 1 JAN 1900\n1 SLGS\n2 TEMP LOGAN\n"), 50000) +
         Crlf("0 TRLR\n");
}

std::string EndlessHeader() {
  return Crlf("0 HEAD\n1 SOUR IGI\n") + Repeat(Crlf("1 NOTE more header\n2 CONT and more\n"), 100000);
}

std::string Utf16() {
  std::string out = "\xFF\xFE";
  for (char c : Sample("SMITH.GED")) {
    out += c;
    out += '\0';
  }
  return Repeat(out, 200);
}

std::string NoLineEnds() {
  std::string out;
  for (char c : Repeat(Sample("KOWALSKI.GED"), 1000))
    if (c != '\r' && c != '\n') out += c;
  return out;
}

std::string LevelZeroEverywhere() {
  return kIgiHead + Repeat("0 INDI\r0 FAM\r\n0\r0 @F@ FAM\r\n0 HEAD\r0 TRLR\r\n0 @I@ INDI\r\n", 40000);
}

struct HostileCase {
  const char* what;
  std::function<std::string()> make;
  bool known_kind;       // the header names IGI or SSDF
  std::int64_t igi_min;  // at least this many IGI records (births and marriages)
};

const HostileCase kCases[] = {
    // 5 records in each copy of the sample.
    {"lines ended by LF alone", LinesWithoutCr, true, 5 * 2000},
    {"lines ended by LF CR", LinesEndedByLfCr, true, 5 * 2000},
    {"every kind of line end mixed", MixedLineEnds, true, 5 * 2000},
    {"one endless line", EndlessLine, true, 1},
    {"NUL bytes", NulBytes, false, 0},
    {"level digits in any order", LevelsInAnyOrder, true, 0},
    {"thousands of consecutive family records", ManyFamilies, true, 0},
    {"a header that never ends", EndlessHeader, true, 0},
    // Read as UTF-8: the marks after the first one are U+FEFF in front of "0 HEAD".
    {"UTF-16 text, a byte order mark before every copy", Utf16, true, 5 * 200},
    {"no line ends at all", NoLineEnds, false, 0},
    {"a level-0 line every few bytes", LevelZeroEverywhere, true, 0},
};

struct Converted {
  std::int64_t records = -1;
  bool at_end = false;
  std::size_t output_size = 0;
};

Converted ConvertDirectly(MemoryFileSystem& fs, bool igi, int output_type) {
  Settings settings;
  SetDefaults(settings);
  settings.OutputType = static_cast<std::uint16_t>(output_type);
  settings.IgiWanted.fill(true);
  settings.SsdiWanted.fill(true);
  InputChannel input(fs);
  EXPECT_EQ(input.Open("A:IN.GED"), 0);
  test::WindowedConversion conversion({1997, 3, 14});
  Converted result;
  result.records = conversion.Run(igi ? IndexKind::IGI : IndexKind::SSDI, settings, input).counts.records;
  result.at_end = input.AtEnd();
  result.output_size = conversion.sink.Bytes().size();
  return result;
}

TEST(HostileInput, EveryInputIsReadToItsEnd) {
  const int kTypes[] = {kOutputDbase, kOutputQuillmere, kOutputFormattedText, kOutputDelimitedText, kOutputWorksheet};
  for (const HostileCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = c.make();
    MemoryFileSystem fs;
    fs.SetFile("A:IN.GED", bytes);
    for (bool igi : {true, false}) {
      for (int type : kTypes) {
        SCOPED_TRACE(std::string(igi ? "IGI" : "SSDI") + " output type " + std::to_string(type));
        Converted run = ConvertDirectly(fs, igi, type);
        EXPECT_TRUE(run.at_end);
        EXPECT_GE(run.records, igi ? c.igi_min : 0);
        // dBase, Quillmere and worksheet files always have their header.
        if (HeaderAlwaysWritten(type)) {
          EXPECT_GT(run.output_size, 0u);
        }
      }
    }

    // The whole batch run: detection, the converter it picks, the output file.
    fs.SetFile("A:TALMO.CFG", test::DefaultConfigBytes(kOutputDelimitedText));
    const test::BatchOutcome run = test::RunBatchOn(fs);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.notes.find("unknown type") == std::string::npos, c.known_kind) << run.notes;
    EXPECT_NE(fs.Find("A:IN.TXT"), nullptr);
    EXPECT_EQ(*fs.Find("A:IN.GED"), bytes);
  }
}

}  // namespace
}  // namespace talmo
