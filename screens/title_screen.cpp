#include "screens/title_screen.h"

#include <string>

#include "screens/packed_image.h"
#include "screens/title_banner.h"
#include "screens/title_banner_art.h"

namespace talmo {

namespace {
constexpr char kMediumShade = '\xB1';
}  // namespace

void FillBackground(CellScreen& screen, const Palette& palette) {
  const std::string shading(CellScreen::kColumns, kMediumShade);
  for (int row = 1; row <= CellScreen::kRows; ++row) screen.PutText(row, 1, shading, palette.Attr(Role::kBackground));
}

void ShowTitleScreen(CellScreen& screen, const Palette& palette) {
  if (palette.monochrome) {
    ShowPackedImage(screen, MonochromeTitleBanner());
    return;
  }
  ShowPackedImage(screen, ColourTitleBanner());
  const std::uint8_t shadow = palette.Attr(Role::kShadow);
  const int bottom = kTitleBannerRow + kTitleBannerHeight - 1;
  const int right = kTitleBannerColumn + kTitleBannerWidth - 1;
  screen.SetAttributes(bottom + 1, kTitleBannerColumn + 2, kTitleBannerWidth, shadow);
  for (int row = kTitleBannerRow + 1; row <= bottom; ++row) screen.SetAttributes(row, right + 1, 2, shadow);
}

}  // namespace talmo
