#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Facts about code page 437, the character set of every text the program
// holds.
namespace talmo {

// The upper-case form of a letter: a to z, and the accented lower-case
// letters whose upper-case form code page 437 has (é to É, ü to Ü, ñ to Ñ,
// ...). Every other code is returned unchanged.
std::uint8_t UpperCase437(std::uint8_t ch);

// The Unicode character a code is shown as on a PC screen: box drawing,
// shades, accented letters, and the glyphs of the control range (1 is ☺,
// 13 is ♪, 127 is ⌂). Code 0 shows as a blank.
char32_t UnicodeOf437(std::uint8_t ch);

// The code that shows as a Unicode character; none for a character code
// page 437 lacks. A blank is 0x20 (never 0), so every other code comes back
// from its own character.
std::optional<std::uint8_t> CodeOf437(char32_t ch);

// Code page 437 text as UTF-8, each code as it shows on screen.
std::string Utf8From437(std::string_view text);

}  // namespace talmo
