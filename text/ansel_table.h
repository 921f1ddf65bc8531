#pragma once

#include <cstdint>

// The ANSEL character set (ANSI Z39.47, with the MARC 21 and GEDCOM
// additions): ASCII below 80 hex, special letters and signs from A1 to CF,
// and from E0 to FE the combining marks, which ANSEL writes before the
// letter they mark (Unicode writes them after it).
namespace talmo {

struct AnselCode {
  char32_t character = 0;  // 0: the code stands for no character
  bool combining = false;  // a mark for the next character
};

AnselCode AnselCodeOf(std::uint8_t code);

}  // namespace talmo
