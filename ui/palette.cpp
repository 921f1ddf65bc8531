#include "ui/palette.h"

namespace talmo {

namespace {
struct RoleColours {
  std::uint8_t colour;
  std::uint8_t mono;
};

RoleColours ColoursOf(Role role) {
  switch (role) {
    case Role::kFrame: return {0x1F, 0x0F};      // white on blue / bright
    case Role::kInterior: return {0x1F, 0x07};   // white on blue / normal
    case Role::kHeader: return {0x1E, 0x0F};     // yellow on blue / bright
    case Role::kHighlight: return {0x70, 0x70};  // black on grey / reverse
    case Role::kShadow:
      return {0x07, 0x07};  // grey on black
    // In monochrome the fields are underlined, so that the current one, in
    // reverse, stands out from them.
    case Role::kField: return {0x30, 0x01};       // black on cyan / underline
    case Role::kBackground: return {0x7E, 0x07};  // yellow on grey / normal
  }
  return {0x07, 0x07};
}
}  // namespace

std::uint8_t Palette::Attr(Role role) const {
  RoleColours c = ColoursOf(role);
  return monochrome ? c.mono : c.colour;
}

}  // namespace talmo
