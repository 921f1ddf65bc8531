#pragma once

#include <vector>

#include "platform/cell_screen.h"

// The title banner in readable form, the source of the packed banners in
// title_banner.cpp (tools/make_title_banner.cpp writes that file from it).
namespace talmo {

inline constexpr int kTitleBannerWidth = 75;
inline constexpr int kTitleBannerHeight = 17;
inline constexpr int kTitleBannerRow = 4;
inline constexpr int kTitleBannerColumn = 3;

// The banner's cells row by row, in the colour or the monochrome version;
// empty if the drawing holds a character it cannot put in code page 437 or a
// row of the wrong width.
std::vector<Cell> TitleBannerCells(bool monochrome);

}  // namespace talmo
