#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include <string>
#include <string_view>
#include <vector>

#include "conversion/channels.h"
#include "input/input_channel.h"
#include "platform/host_file_system.h"
#include "platform/io_result.h"
#include "platform/program_exit.h"
#include "test_support.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/memory_file_system.h"

namespace talmo {
namespace {

using test::Crlf;
using test::ExitOf;

std::string Repeat(std::size_t n, char c) { return std::string(n, c); }

// Reads with QuietLine until AtEnd. A line is kept only after the end test
// that follows it: that test must not move the text under the caller.
std::vector<std::string> ReadAll(InputChannel& input) {
  std::vector<std::string> lines;
  bool at_end = input.AtEnd();
  while (!at_end && lines.size() < 100000) {
    std::string_view line = input.QuietLine();
    at_end = input.AtEnd();
    lines.emplace_back(line);
  }
  return lines;
}

struct LineCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

std::vector<LineCase> LineCases() {
  const std::string x255 = Repeat(255, 'X');
  std::string lf_only;
  std::vector<std::string> lf_only_lines;
  for (int i = 0; i < 40; ++i) {
    lf_only_lines.push_back("1 NOTE line " + std::to_string(i));
    lf_only += lf_only_lines.back() + "\n";
  }
  std::string with_26_in_skip = Repeat(500, 'Y') + "\x1A" + Repeat(500, 'Y') + "\r\nNEXT\r\n";
  return {
      {"crlf lines", "0 HEAD\r\n1 SOUR IGI\r\n0 TRLR\r\n", {"0 HEAD", "1 SOUR IGI", "0 TRLR"}},
      {"last line without line end", "A\r\nB", {"A", "B"}},
      {"cr alone ends a line", "A\rB\r", {"A", "B"}},
      {"lf alone ends a line", "A\nB\n", {"A", "B"}},
      {"lf cr is one line end", "A\n\rB\n\r", {"A", "B"}},
      {"mixed line ends", "A\r\nB\nC\rD\n\rE", {"A", "B", "C", "D", "E"}},
      {"cr lf cr lf is two line ends", "A\r\n\r\nB", {"A", "", "B"}},
      {"lf cr lf cr is two line ends", "A\n\r\n\rB", {"A", "", "B"}},
      {"cr cr gives an empty line", "A\r\rB", {"A", "", "B"}},
      {"lf lf gives an empty line", "A\n\nB", {"A", "", "B"}},
      {"pairs are taken from the left", "A\r\r\nB\n\r\nC\r\n\nD", {"A", "", "B", "", "C", "", "D"}},
      {"empty lines", "\r\n\r\n", {"", ""}},
      {"empty lines by lf", "\n\n\n", {"", "", ""}},
      {"cr at the very end", "A\r", {"A"}},
      {"lf at the very end", "A\n", {"A"}},
      {"control characters pass", "A\tB\x01\x7F\xFF\r\n", {"A\tB\x01\x7F\xFF"}},
      {"lf-only file reads line by line", lf_only, lf_only_lines},
      {"long line ends in lf, the next one in cr",
       Repeat(100, 'a') + "\n" + Repeat(300, 'b') + "\rNEXT",
       {Repeat(100, 'a'), Repeat(255, 'b'), "NEXT"}},
      {"character 26 mid-file",
       "A\r\nB\x1A"
       "C\r\nD\r\n",
       {"A", "B"}},
      {"character 26 first",
       "\x1A"
       "0 HEAD\r\n",
       {}},
      {"character 26 right after a line end", "A\r\n\x1A\r\nB\r\n", {"A"}},
      {"character 26 between cr and lf", "A\r\x1A\nB", {"A"}},
      {"character 26 between lf and cr", "A\n\x1A\rB", {"A"}},
      {"character 26 in the skipped part of a long line", with_26_in_skip, {Repeat(255, 'Y')}},
      {"empty file", "", {}},
      {"254 characters", Repeat(254, 'X') + "\r\nNEXT\r\n", {Repeat(254, 'X'), "NEXT"}},
      {"255 characters (cr at index 255)", x255 + "\r\nNEXT\r\n", {x255, "NEXT"}},
      {"256 characters (cr at index 256)", x255 + "Z\r\nNEXT\r\n", {x255, "NEXT"}},
      {"257 characters", x255 + "ZZ\r\nNEXT\r\n", {x255, "NEXT"}},
      {"300 characters", x255 + Repeat(45, 'Z') + "\r\nNEXT\r\n", {x255, "NEXT"}},
      {"long line ends in cr alone", x255 + Repeat(45, 'Z') + "\rNEXT", {x255, "NEXT"}},
      {"long line ends in lf cr", x255 + Repeat(45, 'Z') + "\n\rNEXT", {x255, "NEXT"}},
      {"long line, cr lf, then lf", x255 + "ZZZ\r\n\nNEXT", {x255, "", "NEXT"}},
      {"long line, lf lf", x255 + "ZZ\n\nNEXT", {x255, "", "NEXT"}},
      {"300 characters without line end", x255 + Repeat(45, 'Z'), {x255}},
      {"300 characters and a final cr", x255 + Repeat(45, 'Z') + "\r", {x255}},
      {"300 characters and a final lf", x255 + Repeat(45, 'Z') + "\n", {x255}},
      {"255 characters without line end", x255, {x255}},
      {"several long lines in a row",
       Repeat(1000, 'a') + "\r\n" + Repeat(256, 'b') + "\r\n" + Repeat(600, 'c') + "\r\n",
       {Repeat(255, 'a'), Repeat(255, 'b'), Repeat(255, 'c')}},
  };
}

// However the reads hand the bytes over, the lines are the same.
class LineReading : public testing::TestWithParam<std::size_t> {};

TEST_P(LineReading, LinesAreCutAsTheLineFormatSays) {
  for (const LineCase& c : LineCases()) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    fs.SetReadChunk(GetParam());
    fs.SetFile("IN", c.bytes);
    InputChannel input(fs);
    ASSERT_EQ(input.Open("IN"), 0);
    EXPECT_EQ(ReadAll(input), c.lines);
    // Past the end: empty lines, and the end test stays true.
    EXPECT_EQ(input.QuietLine(), "");
    EXPECT_EQ(input.QuietLine(), "");
    EXPECT_TRUE(input.AtEnd());
  }
}

// Each byte of an 8-bit text taken as the character of that number, in UTF-8.
std::string Latin1InUtf8(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | b >> 6);
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

TEST_P(LineReading, AUtf16FileGivesTheLinesOfItsUtf8Copy) {
  // The same cases written in UTF-16: the line ends, the pairs, character
  // 26 and the length cap work on the text in UTF-8.
  for (const LineCase& c : LineCases()) {
    std::vector<std::string> lines;
    for (const std::string& line : c.lines) lines.push_back(Latin1InUtf8(line));
    for (bool big_endian : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (big_endian ? ", big endian" : ", little endian"));
      MemoryFileSystem fs;
      fs.SetReadChunk(GetParam());
      fs.SetFile("IN", test::Utf16Copy(Latin1InUtf8(c.bytes), big_endian, true));
      InputChannel input(fs);
      ASSERT_EQ(input.Open("IN"), 0);
      EXPECT_EQ(ReadAll(input), lines);
      EXPECT_EQ(input.QuietLine(), "");
      EXPECT_TRUE(input.AtEnd());
      EXPECT_TRUE(input.FromUtf16());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ChunkSizes, LineReading,
                         testing::Values(1, 2, 3, 5, 7, 64, 127, 254, 255, 256, 257, 258, 511, 4096,
                                         std::size_t{1} << 30),
                         [](const testing::TestParamInfo<std::size_t>& param) {
                           return "chunk" + std::to_string(param.param);
                         });

TEST(InputChannel, EmptyFileHasSizeOneAndIsAtEndAtOnce) {
  test::TempDir dir;
  test::WriteFile(dir / "EMPTY.GED", "");
  HostFileSystem fs([&dir](char) { return dir.Path(); });
  InputChannel input(fs);
  ASSERT_EQ(input.Open("A:EMPTY.GED"), 0);
  EXPECT_EQ(input.InputSize(), 1);
  EXPECT_TRUE(input.AtEnd());
  EXPECT_EQ(input.QuietLine(), "");
  EXPECT_EQ(input.LinesRead(), 0);
}

TEST(InputChannel, SizeIsTakenAtOpenAndIsOneWhenItCannotBeFound) {
  MemoryFileSystem fs;
  fs.SetFile("IN", "0 HEAD\r\n1 SOUR IGI\r\n");
  InputChannel input(fs);
  ASSERT_EQ(input.Open("IN"), 0);
  EXPECT_EQ(input.InputSize(), 20);
  EXPECT_EQ(input.QuietLine(), "0 HEAD");  // taking the size did not move the position
  fs.FailSize();
  ASSERT_EQ(input.Open("IN"), 0);
  EXPECT_EQ(input.InputSize(), 1);
  EXPECT_EQ(input.QuietLine(), "0 HEAD");
}

TEST(InputChannel, NextLineCountsLinesAndTwoBytesOfLineEndEach) {
  MemoryFileSystem fs;
  // Every line end counts 2, whether it is one byte or two; a long line
  // counts its 255 characters, whatever was skipped.
  fs.SetFile("IN", "0 HEAD\r\n\r\nabc\rdef\n" + Repeat(400, 'x') + "\n\r" + Repeat(300, 'y'));
  InputChannel input(fs);
  ASSERT_EQ(input.Open("IN"), 0);
  EXPECT_EQ(input.QuietLine(), "0 HEAD");  // quiet reads are not counted
  EXPECT_EQ(input.LinesRead(), 0);
  EXPECT_EQ(input.BytesRead(), 0);
  const std::pair<std::string, std::int64_t> expected[] = {
      {"", 2},
      {"abc", 7},
      {"def", 12},
      {Repeat(255, 'x'), 12 + 257},
      {Repeat(255, 'y'), 12 + 257 + 257},
      {"", 12 + 257 + 257 + 2},  // past the end still counts
  };
  std::int64_t n = 0;
  for (const auto& [line, bytes] : expected) {
    SCOPED_TRACE(testing::Message() << "line " << n + 1);
    EXPECT_EQ(input.NextLine(), line);
    EXPECT_EQ(input.LinesRead(), ++n);
    EXPECT_EQ(input.BytesRead(), bytes);
  }
}

TEST(InputChannel, ReopeningStartsAgainFromTheFirstLineWithFreshCounts) {
  test::TempDir dir;
  test::WriteFile(dir / "IN.GED", test::Crlf("0 HEAD\n1 SOUR IGI\n0 TRLR\n"));
  test::WriteFile(dir / "OTHER.GED", test::Crlf("0 OTHER\n"));
  HostFileSystem fs([&dir](char) { return dir.Path(); });
  InputChannel input(fs);
  ASSERT_EQ(input.Open("A:IN.GED"), 0);
  EXPECT_EQ(input.NextLine(), "0 HEAD");
  EXPECT_EQ(input.NextLine(), "1 SOUR IGI");
  ASSERT_EQ(input.Close(), 0);
  EXPECT_FALSE(input.IsOpen());
  ASSERT_EQ(input.Open("A:IN.GED"), 0);
  EXPECT_EQ(input.LinesRead(), 0);
  EXPECT_EQ(input.BytesRead(), 0);
  EXPECT_EQ(input.NextLine(), "0 HEAD");
  // Opening another file while one is open replaces it.
  ASSERT_EQ(input.Open("A:OTHER.GED"), 0);
  EXPECT_EQ(input.InputSize(), 9);
  EXPECT_EQ(input.NextLine(), "0 OTHER");
  EXPECT_TRUE(input.AtEnd());
}

TEST(InputChannel, RestartReadsAgainFromTheFirstByteWithFreshCounts) {
  // After the kind is told from the first lines, the conversion starts again
  // at the first line, whether those lines are still in the buffer or have
  // been moved out of it; a reader of raw bytes gets the whole file too, up
  // to a character 26.
  const std::string header = Crlf("0 HEAD\n1 SOUR IGI\n");
  const struct {
    const char* what;
    std::string bytes;
    int lines_first;  // read before the restart
    int seeks;        // moves back to the start
  } cases[] = {
      {"start still in the buffer", header + Crlf("0 @I1@ INDI\n1 NAME A /B/\n0 TRLR\n"), 3, 0},
      {"start moved out of the buffer", header + test::Repeat(Crlf(Repeat(200, 'n') + "\n"), 40) + Crlf("0 TRLR\n"), 30,
       1},
      {"character 26 in the first read", header + Crlf("0 TRLR\n") + "\x1A" + "after the end", 2, 1},
      {"empty file", "", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem disk;
    disk.SetFile("A:IN.GED", c.bytes);
    FaultyFileSystem fs(disk);
    InputChannel fresh(fs);
    ASSERT_EQ(fresh.Open("A:IN.GED"), 0);
    const std::vector<std::string> expected = ReadAll(fresh);

    InputChannel input(fs);
    ASSERT_EQ(input.Open("A:IN.GED"), 0);
    for (int i = 0; i < c.lines_first; ++i) input.NextLine();
    ASSERT_EQ(input.Restart(), 0);
    EXPECT_EQ(input.LinesRead(), 0);
    EXPECT_EQ(input.BytesRead(), 0);
    EXPECT_EQ(ReadAll(input), expected);

    for (int i = 0; i < c.lines_first; ++i) input.NextLine();
    ASSERT_EQ(input.Restart(), 0);
    std::string raw(c.bytes.size() + 10, '?');
    std::size_t taken = 0, got = 0;
    do {
      ASSERT_EQ(input.ReadRaw(raw.data() + taken, std::min<std::size_t>(700, raw.size() - taken), got), 0);
      taken += got;
    } while (got > 0 && taken < raw.size());
    raw.resize(taken);
    EXPECT_EQ(raw, c.bytes.substr(0, c.bytes.find('\x1A')));
    EXPECT_TRUE(input.RawEnded());
    EXPECT_EQ(fs.Calls(FileOp::kSeek), 2 * c.seeks);
    EXPECT_EQ(fs.Calls(FileOp::kOpenRead), 2);
  }
}

TEST(InputChannel, AUtf16FileStartsAgainAsItsUtf8Copy) {
  // Lines and raw reads after a restart, from the buffer or after moving
  // back to the start, give the UTF-8 copy; counts and the size are the
  // copy's.
  const std::string header = Crlf("0 HEAD\n1 SOUR IGI\n1 CHAR ANSEL\n");
  for (const std::string& text : {header + Crlf("0 @I1@ INDI\n1 NAME Zoë /Łódź/\n0 TRLR\n"),
                                  header + test::Repeat(Crlf("1 NOTE 王府井 " + Repeat(200, 'n') + "\n"), 400)}) {
    for (bool big_endian : {false, true}) {
      SCOPED_TRACE(std::to_string(text.size()) + (big_endian ? " bytes, big endian" : " bytes, little endian"));
      const std::string bytes = test::Utf16Copy(text, big_endian, false);
      MemoryFileSystem fs;
      fs.SetFile("A:IN.GED", bytes);
      InputChannel input(fs);
      ASSERT_EQ(input.Open("A:IN.GED"), 0);
      EXPECT_EQ(input.InputSize(), static_cast<std::int64_t>(bytes.size()));  // nothing read yet
      for (int i = 0; i < 300 && !input.AtEnd(); ++i) input.NextLine();
      EXPECT_EQ(input.InputSize(), static_cast<std::int64_t>(bytes.size() / 2));
      ASSERT_EQ(input.Restart(), 0);
      std::string lines;
      while (!input.AtEnd()) lines += std::string(input.NextLine()) + "\r\n";
      EXPECT_EQ(lines, text);
      EXPECT_EQ(input.BytesRead(), static_cast<std::int64_t>(text.size()));

      ASSERT_EQ(input.Restart(), 0);
      std::string raw(text.size() + 10, '?');
      std::size_t taken = 0, got = 0;
      do {
        ASSERT_EQ(input.ReadRaw(raw.data() + taken, std::min<std::size_t>(700, raw.size() - taken), got), 0);
        taken += got;
      } while (got > 0 && taken < raw.size());
      raw.resize(taken);
      EXPECT_EQ(raw, text);
    }
  }
}

TEST(InputChannel, AFailureToGoBackToTheStartEndsTheRun) {
  MemoryFileSystem disk;
  disk.SetFile("A:IN.GED", Crlf("0 HEAD\n") + Repeat(5000, 'x'));
  FaultyFileSystem fs(disk);
  fs.Add({FileOp::kSeek, 1, kIoReadError, "IN.GED"});
  Channels channels(fs);
  channels.Open("A:IN.GED", "A:OUT.TXT");
  channels.input.QuietLine();
  channels.input.QuietLine();
  try {
    channels.Restart();
    FAIL() << "the run went on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.output, "Error reading file\n\n");
    EXPECT_EQ(exit.status, 100);
    EXPECT_EQ(exit.errors, "talmo: cannot seek in A:IN.GED: Error reading file\n");
  }
}

TEST(InputChannel, OpeningAMissingFileAnswersItsCode) {
  test::TempDir dir;
  HostFileSystem fs([&dir](char) { return dir.Path(); });
  InputChannel input(fs);
  EXPECT_EQ(input.Open("A:NONE.GED"), 2);
  EXPECT_FALSE(input.IsOpen());
  EXPECT_EQ(input.Open("A:NODIR\\NONE.GED"), 3);
  EXPECT_TRUE(input.AtEnd());  // a channel that is not open has nothing to read
}

TEST(InputChannel, ReadFailureEndsTheProgramAsAReadError) {
  MemoryFileSystem fs;
  fs.SetFile("IN", "0 HEAD\r\n");
  fs.FailReadsPast(0);
  InputChannel input(fs);
  ASSERT_EQ(input.Open("IN"), 0);
  ProgramExit exit = ExitOf([&] { input.NextLine(); });
  EXPECT_EQ(exit.output, "Error reading file\n\n");
  EXPECT_EQ(exit.status, 100);
  exit = ExitOf([&] { input.QuietLine(); });
  EXPECT_EQ(exit.output, "Error reading file\n\n");
}

TEST(InputChannel, FailedEndTestIsARuntimeError) {
  MemoryFileSystem fs;
  fs.SetFile("IN", "0 HEAD\r\n");
  fs.FailReadsPast(0, 5);
  InputChannel input(fs);
  ASSERT_EQ(input.Open("IN"), 0);
  ProgramExit exit = ExitOf([&] { input.AtEnd(); });
  EXPECT_EQ(exit.output, "Runtime error 5\n");
  EXPECT_EQ(exit.status, 5);
}

TEST(InputChannel, ReadFailureLaterInALargeFileEndsTheProgram) {
  MemoryFileSystem fs;
  std::string bytes;
  while (bytes.size() < 700 * 1024) bytes += "1 NOTE some text of a note line\r\n";
  fs.SetFile("IN", bytes);
  fs.FailReadsPast(400 * 1024);
  fs.SetReadChunk(4096);
  InputChannel input(fs);
  ASSERT_EQ(input.Open("IN"), 0);
  std::int64_t lines = 0;
  ProgramExit exit = ExitOf([&] {
    while (!input.AtEnd()) {
      EXPECT_EQ(input.NextLine(), "1 NOTE some text of a note line");
      ++lines;
    }
  });
  EXPECT_EQ(exit.status, 100);
  EXPECT_TRUE(exit.output == "Error reading file\n\n" || exit.output == "Runtime error 100\n") << exit.output;
  EXPECT_LE(lines * 33, 400 * 1024);
}

// Files bigger than any read-ahead buffer: lines of every length and every
// kind of line end straddle the refills and the 64-byte scan blocks, long
// lines end right at power-of-two offsets (a pair split by the offset).
// Short lines of every kind of line end, read in pieces of sizes that put
// the end of what is read so far at every place around a line end and its
// pair: the lines near it are cut as the others are.
TEST(InputChannel, ShortLinesAroundTheEndOfWhatIsReadSoFar) {
  std::string bytes;
  std::vector<std::string> expected;
  std::string_view last_end;
  std::uint32_t seed = 777;
  while (bytes.size() < 12000) {
    seed = seed * 1103515245u + 12345u;
    std::string line(static_cast<std::size_t>((seed >> 8) % 9), static_cast<char>('a' + expected.size() % 26));
    static constexpr std::string_view kEnds[] = {"\r\n", "\n\r", "\r", "\n"};
    std::string_view end = kEnds[(seed >> 20) % std::size(kEnds)];
    // An empty line after a lone CR or LF repeats it: another byte would
    // pair with it.
    if (line.empty() && last_end.size() == 1) end = last_end;
    last_end = end;
    bytes += line;
    bytes += end;
    expected.push_back(line);
  }
  const std::size_t reads[] = {1, 2, 3, 61, 67, 129, 4099};
  for (std::size_t chunk : reads) {
    SCOPED_TRACE(testing::Message() << "read " << chunk << " bytes at a time");
    MemoryFileSystem fs;
    fs.SetReadChunk(chunk);
    fs.SetFile("IN", bytes);
    InputChannel input(fs);
    ASSERT_EQ(input.Open("IN"), 0);
    EXPECT_EQ(ReadAll(input), expected);
  }
}

// A line that starts in one 64-byte stretch and ends in the next, its line
// end at every place around the end of the first read (4096 bytes here).
TEST(InputChannel, LineEndingAroundTheEndOfARead) {
  for (std::string_view end : {"\r\n", "\n\r", "\r", "\n"}) {
    for (std::size_t end_at = 4090; end_at <= 4098; ++end_at) {
      SCOPED_TRACE(testing::Message() << "line end " << end.size() << " bytes at " << end_at);
      // Filler lines of 8 bytes up to 4000, then one of 8 to 15 bytes.
      std::string bytes;
      std::vector<std::string> expected;
      while (bytes.size() < 4000) {
        expected.push_back("FILLER");
        bytes += "FILLER\r\n";
      }
      const std::size_t filler = end_at - 70 - bytes.size();
      expected.push_back(std::string(filler, 'f'));
      bytes += expected.back() + "\r\n";
      expected.push_back(std::string(68, 'L'));
      bytes += expected.back();
      ASSERT_EQ(bytes.size(), end_at);
      bytes += end;
      expected.push_back("NEXT");
      bytes += "NEXT\r\nLAST";
      expected.push_back("LAST");
      MemoryFileSystem fs;
      fs.SetReadChunk(4096);
      fs.SetFile("IN", bytes);
      InputChannel input(fs);
      ASSERT_EQ(input.Open("IN"), 0);
      EXPECT_EQ(ReadAll(input), expected);
    }
  }
}

TEST(InputChannel, LargeFileReadsEveryLineWhateverTheRefills) {
  std::string bytes;
  std::vector<std::string> expected;
  std::size_t next_boundary = 4096;
  std::uint32_t seed = 12345;
  std::string_view last_end;
  auto add = [&](const std::string& line, std::string_view end) {
    // An empty line after a lone CR or LF repeats it: another byte would
    // pair with it.
    if (line.empty() && last_end.size() == 1) end = last_end;
    last_end = end;
    bytes += line;
    bytes += end;
    expected.push_back(line.substr(0, 255));
  };
  while (bytes.size() < 1300 * 1024) {
    if (bytes.size() + 300 + 700 > next_boundary) {
      // A long line whose line end starts on the last byte before the
      // boundary, its pair on the first after it.
      std::size_t length = next_boundary - 1 - bytes.size();
      add(std::string(length, static_cast<char>('a' + expected.size() % 26)), expected.size() % 2 ? "\r\n" : "\n\r");
      next_boundary *= 2;
      continue;
    }
    seed = seed * 1103515245u + 12345u;
    std::size_t length = (seed >> 8) % 320;
    std::string line;
    for (std::size_t i = 0; i < length; ++i) line += static_cast<char>('A' + (i + expected.size()) % 26);
    static constexpr std::string_view kEnds[] = {"\r\n", "\r\n", "\r\n", "\r", "\n", "\n\r"};
    add(line, kEnds[(seed >> 20) % std::size(kEnds)]);
  }
  test::TempDir dir;
  test::WriteFile(dir / "BIG.GED", bytes);
  HostFileSystem fs([&dir](char) { return dir.Path(); });
  InputChannel input(fs);
  ASSERT_EQ(input.Open("A:BIG.GED"), 0);
  EXPECT_EQ(input.InputSize(), static_cast<std::int64_t>(bytes.size()));
  std::size_t n = 0;
  std::int64_t counted = 0;
  while (!input.AtEnd() && n < expected.size() + 5) {
    std::string line(input.NextLine());
    counted += static_cast<std::int64_t>(expected[n].size()) + 2;
    ASSERT_EQ(line, expected[n]) << "line " << n + 1;
    ++n;
  }
  EXPECT_EQ(n, expected.size());
  EXPECT_EQ(input.LinesRead(), static_cast<std::int64_t>(expected.size()));
  EXPECT_EQ(input.BytesRead(), counted);
}

TEST(InputChannel, LargeFileEndsAtACharacter26PastTheFirstRefill) {
  std::string bytes;
  int lines = 0;
  while (bytes.size() < 300 * 1024) {
    bytes += "1 NOTE " + std::to_string(lines++) + "\r\n";
  }
  std::string tail = "2 CONT after the end\r\n";
  test::TempDir dir;
  test::WriteFile(dir / "BIG.GED", bytes + "\x1A" + tail);
  HostFileSystem fs([&dir](char) { return dir.Path(); });
  InputChannel input(fs);
  ASSERT_EQ(input.Open("A:BIG.GED"), 0);
  int n = 0;
  while (!input.AtEnd()) {
    std::string line(input.QuietLine());
    ASSERT_EQ(line, "1 NOTE " + std::to_string(n)) << "line " << n + 1;
    ++n;
  }
  EXPECT_EQ(n, lines);
}

TEST(Channels, OpenReportsTheFirstFailureAndDoesNotCreateTheOutputThen) {
  test::TempDir dir;
  test::WriteFile(dir / "IN.GED", "0 HEAD\r\n");
  HostFileSystem fs([&dir](char) { return dir.Path(); });
  {
    Channels channels(fs);
    ProgramExit exit = ExitOf([&] { channels.Open("A:NONE.GED", "A:NONE.DBF"); });
    EXPECT_EQ(exit.output, "File not found\n\n");
    EXPECT_EQ(exit.status, 2);
    EXPECT_FALSE(test::FileExists(dir / "NONE.DBF"));
  }
  {
    Channels channels(fs);
    ProgramExit exit = ExitOf([&] { channels.Open("A:IN.GED", "A:NODIR\\IN.DBF"); });
    EXPECT_EQ(exit.output, "Path not found\n\n");
    EXPECT_EQ(exit.status, 3);
  }
}

TEST(Channels, TheOutputIsReplacedOnlyAtCloseAndCloseLeavesBothClosed) {
  test::TempDir dir;
  test::WriteFile(dir / "IN.GED", "0 HEAD\r\n");
  test::WriteFile(dir / "IN.DBF", "old contents");
  HostFileSystem fs([&dir](char) { return dir.Path(); });
  Channels channels(fs);
  channels.Open("A:IN.GED", "A:IN.DBF");
  EXPECT_TRUE(channels.input.IsOpen());
  EXPECT_TRUE(channels.output.IsOpen());
  EXPECT_EQ(test::ReadFile(dir / "IN.DBF"), "old contents");
  EXPECT_EQ(channels.input.QuietLine(), "0 HEAD");
  channels.output.Put("new");
  channels.Close();
  EXPECT_FALSE(channels.input.IsOpen());
  EXPECT_FALSE(channels.output.IsOpen());
  EXPECT_EQ(test::ReadFile(dir / "IN.DBF"), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2) << "a temporary is left";
}

}  // namespace
}  // namespace talmo
