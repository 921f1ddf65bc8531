#pragma once

#include <cstdint>
#include <span>

// The two title banners as packed screen images, 75 x 17 cells at row 4,
// column 3. Generated from title_banner_art.cpp by tools/make_title_banner.cpp.
namespace talmo {

std::span<const std::uint8_t> ColourTitleBanner();
std::span<const std::uint8_t> MonochromeTitleBanner();

}  // namespace talmo
