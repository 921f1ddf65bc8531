#pragma once

#include <array>

#include "text/character_set.h"

// The Unicode characters of 80 to FF hex in the single-byte sets an extract
// may be written in: Windows 1252, Mac Roman, ISO 8859-15, and for any
// other set code page 437 (the screen's table, platform/code_page_437.h).
// Below 80 hex each is ASCII. A code a set leaves undefined is U+FFFD.
namespace talmo {

const std::array<char16_t, 128>& UpperHalfOf(CharacterSet set);

}  // namespace talmo
