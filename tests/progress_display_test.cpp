#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fake_file_system.h"
#include "input/input_channel.h"
#include "input/progress_display.h"
#include "platform/cell_screen.h"

namespace talmo {
namespace {

constexpr std::uint8_t kShade = 177;
constexpr std::uint8_t kWindowColour = 0x1F;

// Cells of the bar on row 17 from column 25; any shaded cell outside
// columns 25 to 55 is a fault of its own.
int BarCells(const CellScreen& screen) {
  int cells = 0;
  while (cells < 80 - 24 && screen.At(17, 25 + cells).ch == kShade) ++cells;
  for (int column = 25 + cells; column <= 80; ++column)
    if (screen.At(17, column).ch == kShade) ADD_FAILURE() << "stray bar cell at column " << column;
  return cells;
}

std::string CountText(const CellScreen& screen, int row) { return screen.RowText(row).substr(45, 10); }

// The screen as the progress window leaves it: blank cells in its colours.
CellScreen WindowScreen() {
  CellScreen screen;
  for (int row = 8; row <= 17; ++row) screen.SetAttributes(row, 24, 33, kWindowColour);
  return screen;
}

TEST(ProgressDisplay, LineCountAndBarFollowNextLine) {
  // 100 lines of 29 characters: 3100 bytes with the line ends.
  test::FakeFileSystem fs;
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += std::string(29, static_cast<char>('A' + i % 26)) + "\r\n";
  ASSERT_EQ(bytes.size(), 3100u);
  fs.files["IN"] = bytes;
  InputChannel input(fs);
  ASSERT_EQ(input.Open("IN"), 0);
  CellScreen screen = WindowScreen();
  ProgressDisplay display(screen);
  display.bar.Start(input.InputSize());
  input.SetDisplay(&display);

  input.NextLine();
  EXPECT_EQ(CountText(screen, 11), "         1");
  EXPECT_EQ(screen.At(11, 45).ch, ' ');
  EXPECT_EQ(screen.At(11, 56).ch, ' ');
  EXPECT_EQ(BarCells(screen), 0);
  for (int i = 2; i <= 10; ++i) input.NextLine();
  EXPECT_EQ(CountText(screen, 11), "        10");
  EXPECT_EQ(BarCells(screen), 3);
  while (!input.AtEnd()) input.NextLine();
  EXPECT_EQ(CountText(screen, 11), "       100");
  EXPECT_EQ(BarCells(screen), 31);
  // Characters only: the window's colours stay.
  for (int column = 24; column <= 56; ++column) {
    EXPECT_EQ(screen.At(11, column).attr, kWindowColour) << "row 11 column " << column;
    EXPECT_EQ(screen.At(17, column).attr, kWindowColour) << "row 17 column " << column;
  }
}

TEST(ProgressDisplay, QuietLineLeavesTheScreenAlone) {
  test::FakeFileSystem fs;
  fs.files["IN"] = "0 HEAD\r\n1 SOUR IGI\r\n";
  InputChannel input(fs);
  ASSERT_EQ(input.Open("IN"), 0);
  CellScreen screen = WindowScreen();
  ProgressDisplay display(screen);
  display.bar.Start(input.InputSize());
  input.SetDisplay(&display);
  std::uint64_t version = screen.Version();
  input.QuietLine();
  input.QuietLine();
  input.QuietLine();
  EXPECT_EQ(screen.Version(), version);
  EXPECT_EQ(CountText(screen, 11), "          ");
}

TEST(ProgressDisplay, BarIsFullAndCutAt31WhenTheCountRunsAhead) {
  // A file without a CR counts two bytes of line end that are not there; an
  // empty one counts 2 bytes past its end against a size of 1.
  for (const std::string& bytes : {std::string(100, 'x') + "\n" + std::string(99, 'y'), std::string()}) {
    SCOPED_TRACE(testing::Message() << bytes.size() << "-byte file");
    test::FakeFileSystem fs;
    fs.files["IN"] = bytes;
    InputChannel input(fs);
    ASSERT_EQ(input.Open("IN"), 0);
    CellScreen screen;
    ProgressDisplay display(screen);
    display.bar.Start(input.InputSize());
    input.SetDisplay(&display);
    input.NextLine();
    EXPECT_EQ(BarCells(screen), 31);
    input.NextLine();
    EXPECT_EQ(BarCells(screen), 31);
  }
}

// The bar is drawn only when it grows; after any sequence of counts it must
// still show exactly the share the formula gives for the last count.
TEST(ProgressBar, ShowsTheFormulaAfterEveryUpdate) {
  const std::int64_t sizes[] = {1, 2, 3, 30, 31, 32, 62, 100, 3100, 12345, 1000003, 2147483647};
  for (std::int64_t size : sizes) {
    for (std::int64_t step : {std::int64_t{1}, std::int64_t{7}, size / 31 + 1, size / 5 + 3}) {
      SCOPED_TRACE(testing::Message() << "size " << size << ", step " << step);
      CellScreen screen;
      ProgressBar bar(screen);
      bar.Start(size);
      std::int64_t updates = 0;
      for (std::int64_t bytes = 0; bytes <= size + 2 * step && updates < 20000; bytes += step, ++updates) {
        bar.Update(bytes);
        double share = static_cast<double>(bytes) / static_cast<double>(size) * 31;
        int expected = share >= 31 ? 31 : static_cast<int>(share);
        ASSERT_EQ(BarCells(screen), expected) << "after " << bytes << " bytes";
      }
    }
  }
}

TEST(ProgressBar, StartForTheNextFileBeginsAgain) {
  CellScreen screen;
  ProgressBar bar(screen);
  bar.Start(100);
  bar.Update(100);
  EXPECT_EQ(BarCells(screen), 31);
  screen.Clear();  // the next file's window
  bar.Start(1000);
  bar.Update(100);
  EXPECT_EQ(BarCells(screen), 3);
  bar.Update(50);  // a count never shrinks the bar
  EXPECT_EQ(BarCells(screen), 3);
}

TEST(ScreenCounter, ShowsTheValueRightJustifiedInColumns46To55) {
  struct Case {
    const char* what;
    std::vector<std::int64_t> values;
    std::string shown;
  };
  const Case cases[] = {
      {"first line", {1}, "         1"},
      {"zero", {0}, "         0"},
      {"counting up", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "        11"},
      {"carry over several digits", {998, 999, 1000}, "      1000"},
      {"carry to ten digits", {999999998, 999999999, 1000000000, 1000000001}, "1000000001"},
      {"largest count", {2147483646, 2147483647}, "2147483647"},
      {"jump back", {100, 101, 7}, "         7"},
      {"jump ahead then count", {1, 50, 51}, "        51"},
      {"from zero", {0, 1, 2}, "         2"},
      {"same value again", {5, 5, 6}, "         6"},
      {"negative", {-1}, "        -1"},
      {"negative then counting", {-1, 0, 1}, "         1"},
      {"counting by two over carries", {7, 9, 11, 13, 98, 100, 102}, "       102"},
      {"counting by nine", {1, 10, 19, 28, 991, 1000}, "      1000"},
      {"by two into ten digits", {999999998, 1000000000}, "1000000000"},
      {"by two past ten digits", {9999999998, 10000000000}, "10000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CellScreen screen;
    screen.PutChars(12, 40, std::string(30, '#'));
    ScreenCounter counter(screen, 12);
    for (std::int64_t v : c.values) counter.Show(v);
    if (c.shown.size() > 10) {
      // Too wide: written whole from column 46.
      EXPECT_EQ(screen.RowText(12).substr(45, c.shown.size()), c.shown);
      continue;
    }
    EXPECT_EQ(CountText(screen, 12), c.shown);
    EXPECT_EQ(screen.At(12, 45).ch, '#');
    EXPECT_EQ(screen.At(12, 56).ch, '#');
  }
}

TEST(ScreenCounter, EachCounterKeepsToItsRow) {
  CellScreen screen;
  ProgressDisplay display(screen);
  display.lines.Show(1234);
  display.records.Show(5);
  display.births.Show(3);
  display.marriages.Show(2);
  EXPECT_EQ(CountText(screen, 11), "      1234");
  EXPECT_EQ(CountText(screen, 12), "         5");
  EXPECT_EQ(CountText(screen, 13), "         3");
  EXPECT_EQ(CountText(screen, 14), "         2");
}

}  // namespace
}  // namespace talmo

namespace talmo {
namespace {

// Lines shown together (those another thread read) leave the screen and the
// counts exactly as the same lines shown one by one, at every step.
TEST(ProgressDisplay, LinesShownTogetherMatchLinesShownOneByOne) {
  std::vector<std::uint8_t> lengths;
  for (int i = 0; i < 5000; ++i) lengths.push_back(static_cast<std::uint8_t>((i * 37) % 256));
  for (std::int64_t size : {std::int64_t{1}, std::int64_t{40000}, std::int64_t{700000}}) {
    CellScreen one_screen, batch_screen;
    ProgressDisplay one(one_screen), batch(batch_screen);
    one.bar.Start(size);
    batch.bar.Start(size);
    std::int64_t one_lines = 0, one_bytes = 0, batch_lines = 0, batch_bytes = 0;
    std::size_t at = 0;
    for (std::size_t step : {0u, 1u, 9u, 10u, 11u, 99u, 1000u, 3870u}) {
      for (std::size_t i = at; i < at + step; ++i) {
        one_bytes += lengths[i] + 2;
        one.LineRead(++one_lines, one_bytes);
      }
      batch.LinesRead(lengths.data() + at, step, batch_lines, batch_bytes);
      at += step;
      ASSERT_EQ(batch_lines, one_lines);
      ASSERT_EQ(batch_bytes, one_bytes);
      ASSERT_EQ(batch_screen.RowText(11), one_screen.RowText(11)) << "size " << size << " after " << at;
      ASSERT_EQ(batch_screen.RowText(17), one_screen.RowText(17)) << "size " << size << " after " << at;
    }
  }
}

}  // namespace
}  // namespace talmo
