#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "input/chunk_reader.h"
#include "input/input_channel.h"
#include "input/line_cutter.h"
#include "tests/support/memory_file_system.h"

// Where the line cutter says lines end in a window of bytes, and that the
// chunk reader, which cuts the file where the cutter says, gives the lines
// the line reading gives.
namespace talmo {
namespace {

const std::string kLong(300, 'x');
const std::string kKept(kMaxText, 'x');

TEST(LineCutter, WhereTheLastWholeLineEndsInAWindow) {
  // More bytes may follow the window: a line end byte at its very end may
  // still pair with the next one.
  const struct {
    const char* what;
    std::string bytes;
    std::size_t end;
  } cases[] = {
      {"no line end", "abc", 0},
      {"a line end inside", "ab\r\ncd", 4},
      {"CR LF at the very end", "ab\r\n", 4},
      {"LF CR at the very end", "ab\n\r", 4},
      {"CR at the very end", "a\nbc\r", 2},
      {"only a CR at the very end", "ab\r", 0},
      {"CR CR at the end: two line ends, the last lone", "ab\r\r", 3},
      {"a pair split at the end", "a\r\n\r", 3},
      {"pairs then a lone byte", "a\r\n\r\n\r", 5},
      {"LF LF", "\n\n", 1},
      {"a long line, then a line end", kLong + "\r\nb", 302},
      {"a long line", kLong, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LineCutter::WholeLinesEnd(c.bytes.data(), c.bytes.size()), c.end);
  }
}

// The lines of `bytes` as a whole window, the line ends before
// `usable_end` taken the fast way and the rest carefully.
std::vector<std::string> CutWindow(const std::string& bytes, std::size_t usable_end, std::int64_t& cut) {
  std::vector<char> window(bytes.begin(), bytes.end());
  window.resize(bytes.size() + kLineEndScanBytes, '\0');
  LineCutter cutter;
  const char* const data = window.data();
  const std::size_t end = bytes.size();
  cutter.Aim(data, 0, usable_end);
  std::vector<std::string> lines;
  while (cutter.Pos() < end) {
    lines.emplace_back(cutter.Cut(
        data, [&] { return usable_end; },
        [&](std::size_t) {
          const std::string_view line = cutter.CutCarefully(data, end, true);
          cutter.Aim(data, cutter.Pos(), usable_end);
          return line;
        }));
  }
  cut = cutter.LinesCut();
  return lines;
}

TEST(LineCutter, CutsTheLinesOfAWindowTheFastWayAndCarefullyAlike) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
    std::int64_t cut;
  } cases[] = {
      {"every line end", "a\r\nb\n\rc\rd\ne\r\n\r\nf", {"a", "b", "c", "d", "e", "", "f"}, 0},
      {"CR CR and LF LF hold an empty line", "a\r\rb\n\nc\r\n", {"a", "", "b", "", "c"}, 0},
      {"CR at the very end", "a\r\nb\r", {"a", "b"}, 0},
      {"a pair across 64 bytes", std::string(63, 'a') + "\r\nb", {std::string(63, 'a'), "b"}, 0},
      {"a line of kMaxText", kKept + "\r\nb", {kKept, "b"}, 0},
      {"a long line", "a\r\n" + kLong + "\n\rb", {"a", kKept, "b"}, 1},
      {"a long last line without a line end", "a\n" + kLong, {"a", kKept}, 1},
      {"a long line ending in the window's last byte", kLong + "\r", {kKept}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every line end usable (a chunk), none in the last two bytes (the
    // input channel's block), none at all.
    for (std::size_t usable_end : {c.bytes.size(), c.bytes.size() < 2 ? 0 : c.bytes.size() - 2, std::size_t{0}}) {
      SCOPED_TRACE("usable up to " + std::to_string(usable_end));
      std::int64_t cut = 0;
      EXPECT_EQ(CutWindow(c.bytes, usable_end, cut), c.lines);
      EXPECT_EQ(cut, c.cut);
    }
  }
}

TEST(LineCutter, ChunksHoldTheLinesTheLineReadingGives) {
  // The chunk reader cuts where the cutter says: no pair is split between
  // chunks, a long line keeps what tells it was cut, and a character 26
  // ends the file for both.
  const std::string lines = "0 HEAD\r\n1 NAME a\n\r1 NOTE " + kLong + "\r2 CONT b\r\r";
  const std::string cases[] = {
      lines + lines + lines,
      lines + "0 TRLR\r\n\x1A" + "after the end\r\n",
      std::string(509, 'a') + "\r\n\r\n" + lines,  // a pair just at the chunk size
      std::string(510, 'a') + "\r" + "\n" + lines,
      std::string(2000, 'y') + "\r\n" + lines,  // a line longer than the chunk
      std::string(700, '\r') + lines,
      [] {  // line ends past a chunk's room: the chunk ends inside the run, not inside a pair
        std::string pairs;
        for (int i = 0; i < 600; ++i) pairs += "\r\n";
        return pairs;
      }() +
          lines,
      lines + std::string(300, 'z'),  // a long last line without a line end
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.substr(0, 40));
    MemoryFileSystem fs;
    fs.SetFile("A:IN.GED", bytes);
    InputChannel input(fs);
    ASSERT_EQ(input.Open("A:IN.GED"), 0);
    std::vector<std::string> expected;
    while (!input.AtEnd()) expected.emplace_back(input.NextLine());
    const std::int64_t expected_cut = input.LinesCut();

    ASSERT_EQ(input.Restart(), 0);
    ChunkReader reader(input, 1);  // the smallest chunks
    std::vector<std::string> got;
    std::int64_t cut = 0;
    for (LineChunk chunk(0); reader.Fill(chunk);) {
      std::int64_t chunk_cut = 0;
      for (std::string& line : CutWindow({chunk.bytes.data(), chunk.size}, chunk.size, chunk_cut))
        got.push_back(std::move(line));
      cut += chunk_cut;
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(cut, expected_cut);
  }
}

}  // namespace
}  // namespace talmo
