#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/settings.h"
#include "conversion/file_conversion.h"
#include "conversion_fixture.h"
#include "input/input_channel.h"
#include "output/byte_sink.h"
#include "platform/cell_screen.h"
#include "platform/clock.h"
#include "screens/progress_display.h"
#include "screens/progress_window.h"
#include "tests/support/memory_file_system.h"
#include "ui/palette.h"

namespace talmo {
namespace {

constexpr std::uint8_t kShade = 177;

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

ConversionHeading Heading(IndexKind kind, bool duplicate, std::int64_t size) {
  return {"SMITH.GED", "A:SMITH.DBF", kind, duplicate, size};
}

TEST(ProgressWindow, CountsAndBarAreCharactersOnlyAtTheirPlaces) {
  // 100 lines of 29 characters: 3100 bytes with the line ends.
  CellScreen screen;
  Palette palette;
  ProgressWindow window(screen, palette);
  window.Open();
  window.Converting(Heading(IndexKind::IGI, true, 3100));
  const std::uint8_t interior = screen.At(11, 30).attr;
  window.ShowCounts({1, 31, 0, 0, 0});
  EXPECT_EQ(CountText(screen, 11), "         1");
  EXPECT_EQ(screen.At(11, 45).ch, ' ');
  EXPECT_EQ(BarCells(screen), 0);
  window.ShowCounts({10, 310, 2, 1, 0});
  EXPECT_EQ(CountText(screen, 11), "        10");
  EXPECT_EQ(CountText(screen, 12), "         2");
  EXPECT_EQ(CountText(screen, 13), "         1");
  EXPECT_EQ(CountText(screen, 14), "         0");
  EXPECT_EQ(BarCells(screen), 3);
  window.ShowCounts({100, 3100, 1234, 5, 7});
  EXPECT_EQ(screen.RowText(11).substr(24, 31), "Lines Processed :           100");
  EXPECT_EQ(screen.RowText(12).substr(24, 31), "Individuals :              1234");
  EXPECT_EQ(screen.RowText(13).substr(24, 31), "Births :                      5");
  EXPECT_EQ(screen.RowText(14).substr(24, 31), "Marriages (Double) :          7");
  EXPECT_EQ(screen.RowText(16).substr(24, 31), "0%      .     50%     .    100%");
  EXPECT_EQ(BarCells(screen), 31);
  // Characters only: the window's colours stay.
  for (int row : {11, 12, 13, 14, 17})
    for (int column = 24; column <= 56; ++column)
      EXPECT_EQ(screen.At(row, column).attr, interior) << "row " << row << " column " << column;
}

TEST(ProgressWindow, HeadingNamesTheFileAndItsKind) {
  struct Case {
    IndexKind kind;
    bool duplicate;
    std::string_view row8, row9, row13, row14;
  };
  const Case cases[] = {
      {IndexKind::IGI, true, "Processing SMITH.GED (IGI)", "to A:SMITH.DBF", "Births :                      0",
       "Marriages (Double) :          0"},
      {IndexKind::IGI, false, "Processing SMITH.GED (IGI)", "to A:SMITH.DBF", "Births :                      0",
       "Marriages :                   0"},
      {IndexKind::SSDI, true, "Processing SMITH.GED (SSID)", "to A:SMITH.DBF", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row8);
    CellScreen screen;
    Palette palette;
    ProgressWindow window(screen, palette);
    window.Open();
    window.Converting(Heading(c.kind, c.duplicate, 10));
    window.ShowCounts({});
    // Centred: a text of L characters starts at column 40 - L / 2.
    EXPECT_EQ(screen.RowText(8).substr(39 - c.row8.size() / 2, c.row8.size()), c.row8);
    EXPECT_EQ(screen.RowText(9).substr(39 - c.row9.size() / 2, c.row9.size()), c.row9);
    const std::string blank(31, ' ');
    EXPECT_EQ(screen.RowText(13).substr(24, 31), c.row13.empty() ? blank : std::string(c.row13));
    EXPECT_EQ(screen.RowText(14).substr(24, 31), c.row14.empty() ? blank : std::string(c.row14));
  }
}

TEST(ProgressWindow, OneLineFileShowsOneLineWhenItsConversionEnds) {
  MemoryFileSystem fs;
  fs.SetFile("IN", "0 TRLR");
  InputChannel input(fs);
  ASSERT_EQ(input.Open("IN"), 0);
  test::WindowedConversion conversion;
  Settings settings;
  SetDefaults(settings);
  conversion.Run(IndexKind::SSDI, settings, input);
  EXPECT_EQ(CountText(conversion.screen, 11), "         1");
  EXPECT_EQ(BarCells(conversion.screen), 31);
}

TEST(ProgressWindow, BarIsFullAndCutAt31WhenTheCountRunsAhead) {
  // A file without a CR counts two bytes of line end that are not there; an
  // empty one counts 2 bytes past its end against a size of 1.
  for (std::int64_t size : {std::int64_t{1}, std::int64_t{200}}) {
    CellScreen screen;
    Palette palette;
    ProgressWindow window(screen, palette);
    window.Open();
    window.Converting(Heading(IndexKind::SSDI, false, size));
    window.ShowCounts({1, size + 2, 0, 0, 0});
    EXPECT_EQ(BarCells(screen), 31);
    window.ShowCounts({2, size + 4, 0, 0, 0});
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

}  // namespace
}  // namespace talmo
