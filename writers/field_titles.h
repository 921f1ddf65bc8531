#pragma once

#include <span>
#include <string_view>

// Column titles of the text and worksheet outputs, in field order. The
// delimited text titles differ in one row each: "Sealing place" and
// "Social Security Number".
namespace talmo {

std::span<const std::string_view> IgiTitles();
std::span<const std::string_view> IgiDelimitedTitles();
std::span<const std::string_view> SsdiTitles();
std::span<const std::string_view> SsdiDelimitedTitles();

}  // namespace talmo
