#pragma once

#include <cstdint>

// The program's one colour set: a colour and a monochrome attribute for each
// screen element. Which half is used is chosen once per run.
namespace talmo {

enum class Role { kFrame, kInterior, kHeader, kHighlight, kShadow, kField, kBackground };

struct Palette {
  bool monochrome = false;
  std::uint8_t Attr(Role role) const;
};

}  // namespace talmo
