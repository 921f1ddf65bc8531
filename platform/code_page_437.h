#pragma once

#include <cstdint>

// Facts about code page 437, the character set of every text the program
// holds.
namespace talmo {

// The upper-case form of a letter: a to z, and the accented lower-case
// letters whose upper-case form code page 437 has (é to É, ü to Ü, ñ to Ñ,
// ...). Every other code is returned unchanged.
std::uint8_t UpperCase437(std::uint8_t ch);

}  // namespace talmo
