#include "screens/title_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "screen_text.h"
#include "screens/packed_image.h"
#include "screens/title_banner.h"
#include "screens/title_banner_art.h"
#include "test_support.h"

namespace talmo {
namespace {

constexpr std::uint8_t kShade = 0xB1;

bool InBanner(int row, int column) { return row >= 4 && row <= 20 && column >= 3 && column <= 77; }
bool InShadow(int row, int column) {
  return (row == 21 && column >= 5 && column <= 79) || (row >= 5 && row <= 20 && column >= 78 && column <= 79);
}

CellScreen TitleScreen(bool monochrome) {
  CellScreen screen;
  const Palette palette{monochrome};
  FillBackground(screen, palette);
  ShowTitleScreen(screen, palette);
  return screen;
}

// The characters of the title screen, the same in both sets.
const std::vector<std::string> kTitleRows = {
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
    "▒▒╔═════════════════════════════════════════════════════════════════════════╗▒▒▒",
    "▒▒║                                                                         ║▒▒▒",
    "▒▒║                 ██████  ▄████▄  ██      ██▄ ▄██  ▄████▄                 ║▒▒▒",
    "▒▒║                   ██    ██  ██  ██      ██▀█▀██  ██  ██                 ║▒▒▒",
    "▒▒║                   ██    ██████  ██      ██ ▀ ██  ██  ██                 ║▒▒▒",
    "▒▒║                   ██    ██  ██  ██      ██   ██  ██  ██                 ║▒▒▒",
    "▒▒║                   ██    ██  ██  ██████  ██   ██  ▀████▀                 ║▒▒▒",
    "▒▒║                                                                         ║▒▒▒",
    "▒▒╟─────────────────────────────────────────────────────────────────────────╢▒▒▒",
    "▒▒║                                                                         ║▒▒▒",
    "▒▒║                       Genealogical index extracts                       ║▒▒▒",
    "▒▒║                  to tables, worksheets and text files                   ║▒▒▒",
    "▒▒║                                                                         ║▒▒▒",
    "▒▒║                               Version 2.0                               ║▒▒▒",
    "▒▒║                                                                         ║▒▒▒",
    "▒▒║                        Press any key to continue                        ║▒▒▒",
    "▒▒╚═════════════════════════════════════════════════════════════════════════╝▒▒▒",
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
};

TEST(TitleScreen, BackgroundShadesEveryCell) {
  for (bool monochrome : {false, true}) {
    CellScreen screen;
    screen.PutText(7, 10, "leftover", 0x70);
    FillBackground(screen, Palette{monochrome});
    for (int row = 1; row <= CellScreen::kRows; ++row)
      for (int column = 1; column <= CellScreen::kColumns; ++column)
        ASSERT_EQ(screen.At(row, column), (Cell{kShade, std::uint8_t(monochrome ? 0x07 : 0x7E)}))
            << (monochrome ? "mono " : "colour ") << row << "," << column;
  }
}

TEST(TitleScreen, ShowsTheBannerOverTheShading) {
  for (bool monochrome : {false, true}) {
    const CellScreen screen = TitleScreen(monochrome);
    for (int row = 1; row <= CellScreen::kRows; ++row)
      EXPECT_EQ(test::RowUtf8(screen, row), kTitleRows[static_cast<std::size_t>(row - 1)])
          << (monochrome ? "mono" : "colour") << " row " << row;
  }
}

TEST(TitleScreen, ColourBannerCastsAShadowThatKeepsTheShading) {
  const CellScreen screen = TitleScreen(false);
  const std::set<std::uint8_t> banner_colours = {0x1A, 0x1B, 0x1E, 0x1F};
  for (int row = 1; row <= CellScreen::kRows; ++row)
    for (int column = 1; column <= CellScreen::kColumns; ++column) {
      const Cell cell = screen.At(row, column);
      if (InBanner(row, column)) {
        EXPECT_TRUE(banner_colours.count(cell.attr)) << row << "," << column << ": " << int{cell.attr};
      } else {
        EXPECT_EQ(cell, (Cell{kShade, std::uint8_t(InShadow(row, column) ? 0x07 : 0x7E)})) << row << "," << column;
      }
    }
}

TEST(TitleScreen, MonochromeBannerHasNoShadow) {
  const CellScreen screen = TitleScreen(true);
  for (int row = 1; row <= CellScreen::kRows; ++row)
    for (int column = 1; column <= CellScreen::kColumns; ++column) {
      const Cell cell = screen.At(row, column);
      if (InBanner(row, column))
        EXPECT_TRUE(cell.attr == 0x07 || cell.attr == 0x0F) << row << "," << column << ": " << int{cell.attr};
      else
        EXPECT_EQ(cell, (Cell{kShade, 0x07})) << row << "," << column;
    }
  // Bright and normal both show: the banner is not one flat attribute.
  EXPECT_EQ(screen.At(4, 3).attr, 0x0F);
  EXPECT_EQ(screen.At(5, 4).attr, 0x07);
}

std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(TitleBanner, StoredBytesArePackedFromTheDrawing) {
  // After an edit of title_banner_art.cpp, tools/make_title_banner.cpp
  // says how to bring the stored banners up to date.
  for (bool monochrome : {false, true}) {
    const std::vector<Cell> cells = TitleBannerCells(monochrome);
    ASSERT_EQ(cells.size(), 75u * 17u) << "the drawing is not 75 x 17 code page 437 cells";
    const std::vector<std::uint8_t> packed = PackScreenImage(cells, 4, 3, 75, 17);
    EXPECT_BYTES_EQ(AsText(packed), AsText(monochrome ? MonochromeTitleBanner() : ColourTitleBanner()))
        << (monochrome ? "mono" : "colour");
  }
}

TEST(TitleBanner, StoredBannersKeepTheirLayout) {
  for (bool monochrome : {false, true}) {
    const std::span<const std::uint8_t> bytes = monochrome ? MonochromeTitleBanner() : ColourTitleBanner();
    const PackedImage image(bytes);
    ASSERT_TRUE(image.HasHeader());
    EXPECT_EQ(image.StartOffset(), 484);
    EXPECT_EQ(image.RowBytes(), 150);
    EXPECT_EQ(image.Rows(), 17);
    EXPECT_EQ(image.UnpackedSize(), 2550);
    // The last attribute pair says 0 and covers the rest.
    EXPECT_EQ(bytes.back(), 0);

    // Shown on a screen of transparent-looking cells, every cell changes:
    // no cell of the banner is transparent.
    CellScreen screen;
    for (int row = 4; row <= 20; ++row) screen.PutText(row, 3, std::string(75, '\xB0'), 0x65);
    ShowPackedImage(screen, bytes);
    std::set<std::uint8_t> used;
    for (int row = 4; row <= 20; ++row)
      for (int column = 3; column <= 77; ++column) {
        const Cell cell = screen.At(row, column);
        EXPECT_FALSE(cell.ch == 0xB0 && cell.attr == 0x65) << row << "," << column;
        used.insert(cell.attr);
      }
    const std::set<std::uint8_t> wanted =
        monochrome ? std::set<std::uint8_t>{0x07, 0x0F} : std::set<std::uint8_t>{0x1A, 0x1B, 0x1E, 0x1F};
    EXPECT_EQ(used, wanted);
  }
}

}  // namespace
}  // namespace talmo
