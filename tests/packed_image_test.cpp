#include "screens/packed_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

namespace talmo {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr Cell kBackground{0xB1, 0x7E};

// An image put together by hand: the header fields, then the two streams.
Bytes Image(int start_offset, int row_bytes, int rows, const Bytes& chars, const Bytes& attrs) {
  const auto word = [](int value) {
    return Bytes{static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
  };
  Bytes out;
  for (int value : {start_offset, row_bytes, rows, row_bytes * rows, 0, 0, 0}) {
    Bytes w = word(value);
    out.insert(out.end(), w.begin(), w.end());
  }
  Bytes offset = word(static_cast<int>(2 + chars.size()));
  out.insert(out.end(), offset.begin(), offset.end());
  out.insert(out.end(), chars.begin(), chars.end());
  out.insert(out.end(), attrs.begin(), attrs.end());
  return out;
}

CellScreen Background() {
  CellScreen screen;
  for (int row = 1; row <= CellScreen::kRows; ++row)
    for (int column = 1; column <= CellScreen::kColumns; ++column) screen.Set(row, column, kBackground);
  return screen;
}

CellScreen Shown(const Bytes& image) {
  CellScreen screen = Background();
  ShowPackedImage(screen, image);
  return screen;
}

std::string Describe(Cell cell) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X/%02X", cell.ch, cell.attr);
  return text;
}

// Every cell outside the rectangle still holds the background.
void ExpectOnlyInside(const CellScreen& screen, int top, int left, int width, int height) {
  for (int row = 1; row <= CellScreen::kRows; ++row)
    for (int column = 1; column <= CellScreen::kColumns; ++column) {
      const bool inside = row >= top && row < top + height && column >= left && column < left + width;
      if (!inside && screen.At(row, column) != kBackground)
        ADD_FAILURE() << "cell written outside the picture at " << row << "," << column;
    }
}

std::string_view AsText(const Bytes& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

TEST(ShowPackedImage, PlacesFromStartOffsetAndRunsGoOnAcrossRowEnds) {
  // 3 x 2 cells at row 2, column 4: "AB─" over "───", the line run and the
  // second attribute run both starting in the first row.
  const Bytes image = Image(160 + 3 * 2, 6, 2, {'A', 'B', 0xC4, 4}, {0x1F, 2, 0x4E, 4});
  const CellScreen screen = Shown(image);
  const Cell expected[2][3] = {{{'A', 0x1F}, {'B', 0x1F}, {0xC4, 0x4E}}, {{0xC4, 0x4E}, {0xC4, 0x4E}, {0xC4, 0x4E}}};
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 3; ++column)
      EXPECT_EQ(Describe(screen.At(2 + row, 4 + column)), Describe(expected[row][column])) << row << "," << column;
  ExpectOnlyInside(screen, 2, 4, 3, 2);
}

TEST(ShowPackedImage, CountByteZeroLastsTwoHundredAndFiftySixCells) {
  // Four full rows: 256 blanks, then 64 double lines; the attributes change
  // after 256 cells as well, and the last pair's 0 covers the rest.
  const Bytes image = Image(0, 160, 4, {0x20, 0, 0xCD, 64}, {0x17, 0, 0x70, 0});
  const CellScreen screen = Shown(image);
  for (int cell = 0; cell < 320; ++cell) {
    const Cell expected = cell < 256 ? Cell{0x20, 0x17} : Cell{0xCD, 0x70};
    ASSERT_EQ(Describe(screen.At(cell / 80 + 1, cell % 80 + 1)), Describe(expected)) << "cell " << cell;
  }
  ExpectOnlyInside(screen, 1, 1, 80, 4);
}

TEST(ShowPackedImage, TransparentCellKeepsTheScreen) {
  // Only character 0xB0 in attribute 0x65 together is transparent.
  const Bytes image = Image(0, 8, 1, {0xB0, 0xB0, 'x', 0xB0}, {0x65, 1, 0x14, 1, 0x65, 2});
  const CellScreen screen = Shown(image);
  EXPECT_EQ(Describe(screen.At(1, 1)), Describe(kBackground));
  EXPECT_EQ(Describe(screen.At(1, 2)), Describe(Cell{0xB0, 0x14}));
  EXPECT_EQ(Describe(screen.At(1, 3)), Describe(Cell{'x', 0x65}));
  EXPECT_EQ(Describe(screen.At(1, 4)), Describe(kBackground));
}

TEST(ShowPackedImage, ShortImageShowsOnlyAPrefixOfThePicture) {
  // Cut a real picture at every length: what shows is always the first
  // cells of the whole picture, in order, and nothing else.
  std::vector<Cell> cells;
  for (int i = 0; i < 40; ++i)
    cells.push_back(Cell{static_cast<std::uint8_t>(i % 7 < 3 ? 0xC4 : 'a' + i % 26), static_cast<std::uint8_t>(i / 6)});
  const Bytes full = PackScreenImage(cells, 10, 20, 8, 5);
  ASSERT_FALSE(full.empty());
  for (std::size_t length = 0; length < full.size(); ++length) {
    const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
    const CellScreen screen = Shown(cut);
    ExpectOnlyInside(screen, 10, 20, 8, 5);
    bool shown = true;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const Cell at = screen.At(10 + static_cast<int>(i) / 8, 20 + static_cast<int>(i) % 8);
      if (at == kBackground) {
        shown = false;
      } else {
        ASSERT_TRUE(shown) << "cell " << i << " shown after a gap, length " << length;
        ASSERT_EQ(Describe(at), Describe(cells[i])) << "cell " << i << ", length " << length;
      }
    }
  }
}

TEST(ShowPackedImage, MalformedHeadersStopWithinThePage) {
  const Bytes chars = {'z', 0x20, 0};
  const Bytes attrs = {0x21, 0};
  struct Case {
    const char* what;
    Bytes image;
    int cells_written;
  };
  Bytes no_attribute_stream = Image(0, 4, 1, chars, attrs);
  no_attribute_stream[14] = 0xFF;
  no_attribute_stream[15] = 0x7F;
  Bytes stream_inside_header = Image(0, 4, 1, chars, attrs);
  stream_inside_header[14] = 1;
  stream_inside_header[15] = 0;
  const Case cases[] = {
      {"empty", {}, 0},
      {"header cut short", Bytes(15, 0), 0},
      {"attribute stream past the end", no_attribute_stream, 0},
      {"attribute stream inside the header", stream_inside_header, 0},
      {"odd start offset", Image(1, 4, 1, chars, attrs), 0},
      {"starts past the page", Image(4000, 4, 1, chars, attrs), 0},
      {"rows below the last screen row", Image(3840, 4, 60000, chars, attrs), 2},
      {"row wider than the page", Image(3990, 65534, 2, chars, attrs), 5},
  };
  for (const Case& c : cases) {
    const CellScreen screen = Shown(c.image);
    int written = 0;
    for (int row = 1; row <= CellScreen::kRows; ++row)
      for (int column = 1; column <= CellScreen::kColumns; ++column) written += screen.At(row, column) != kBackground;
    EXPECT_EQ(written, c.cells_written) << c.what;
  }
}

TEST(PackScreenImage, WritesTheFormat) {
  // "A──" at row 1, column 1: one plain character, one counted line run,
  // one attribute pair whose count says 0 as the last one.
  const std::vector<Cell> cells = {{'A', 0x1F}, {0xC4, 0x1F}, {0xC4, 0x1F}};
  const Bytes expected = {0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x06, 0x00, 0,    0,   0,
                          0,    0,    0,    0x05, 0x00, 'A',  0xC4, 0x02, 0x1F, 0x00};
  EXPECT_BYTES_EQ(AsText(expected), AsText(PackScreenImage(cells, 1, 1, 3, 1)));
}

TEST(PackScreenImage, RefusesCellsThatDoNotMakeThePicture) {
  const std::vector<Cell> six(6);
  EXPECT_TRUE(PackScreenImage(six, 1, 1, 4, 2).empty());   // too few cells
  EXPECT_TRUE(PackScreenImage(six, 1, 78, 6, 1).empty());  // past column 80
  EXPECT_TRUE(PackScreenImage(six, 25, 1, 3, 2).empty());  // past row 25
  EXPECT_TRUE(PackScreenImage(six, 0, 1, 3, 2).empty());
  EXPECT_FALSE(PackScreenImage(six, 24, 78, 3, 2).empty());
}

TEST(PackScreenImage, RoundTripsRandomPictures) {
  // Long runs of the four counted characters and of attributes (past 256
  // cells too), mixed with single cells; the transparent value among them
  // must leave the background.
  std::mt19937 random(20240601);
  const std::uint8_t characters[] = {0x00, 0x20, 0xC4, 0xCD, 'Q', 0xB0, 0xDB, 0xFF};
  const std::uint8_t attributes[] = {0x65, 0x1F, 0x07, 0x00};
  for (int round = 0; round < 200; ++round) {
    const int width = std::uniform_int_distribution<int>(1, 80)(random);
    const int height = std::uniform_int_distribution<int>(1, 25)(random);
    const int top = std::uniform_int_distribution<int>(1, 26 - height)(random);
    const int left = std::uniform_int_distribution<int>(1, 81 - width)(random);
    std::vector<Cell> cells(static_cast<std::size_t>(width * height));
    std::uniform_int_distribution<int> run_length(1, round % 2 == 0 ? 4 : 400);
    std::uniform_int_distribution<std::size_t> pick(0, 7);
    for (std::size_t i = 0; i < cells.size();) {
      const std::uint8_t ch = characters[pick(random)];
      for (int n = run_length(random); n > 0 && i < cells.size(); --n) cells[i++].ch = ch;
    }
    for (std::size_t i = 0; i < cells.size();) {
      const std::uint8_t attr = attributes[pick(random) % 4];
      for (int n = run_length(random); n > 0 && i < cells.size(); --n) cells[i++].attr = attr;
    }

    const Bytes image = PackScreenImage(cells, top, left, width, height);
    const PackedImage header(image);
    ASSERT_TRUE(header.HasHeader()) << "round " << round;
    EXPECT_EQ(header.StartOffset(), (top - 1) * 160 + (left - 1) * 2);
    EXPECT_EQ(header.RowBytes(), width * 2);
    EXPECT_EQ(header.Rows(), height);
    EXPECT_EQ(header.UnpackedSize(), width * 2 * height);

    const CellScreen screen = Shown(image);
    ExpectOnlyInside(screen, top, left, width, height);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const Cell wanted = cells[i].ch == 0xB0 && cells[i].attr == 0x65 ? kBackground : cells[i];
      const int row = top + static_cast<int>(i) / width;
      const int column = left + static_cast<int>(i) % width;
      ASSERT_EQ(Describe(screen.At(row, column)), Describe(wanted))
          << "round " << round << ", " << width << "x" << height << " at " << top << "," << left << ", cell " << i;
    }
  }
}

}  // namespace
}  // namespace talmo
