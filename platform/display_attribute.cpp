#include "platform/display_attribute.h"

#include <array>

namespace talmo {
namespace {

// PC colour order (blue is 1, red is 4) to the terminal's (red is 1, blue is 4).
constexpr std::array<int, 8> kTerminalColour = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

DisplayAttribute MapAttribute(std::uint8_t attr, DisplayDepth depth) {
  const int foreground = attr & 0x0F;
  const int background = (attr >> 4) & 0x07;
  const bool bright = (foreground & 0x08) != 0;
  DisplayAttribute out;
  if (depth == DisplayDepth::kMonochrome) {
    if (background == 0 && (foreground & 0x07) == 0) {
      out.hidden = true;
    } else if (background != 0) {
      out.reverse = true;
    } else {
      out.underline = (foreground & 0x07) == 1;
      out.bold = bright;
    }
    return out;
  }
  const int base = kTerminalColour[static_cast<std::size_t>(foreground & 0x07)];
  out.background = kTerminalColour[static_cast<std::size_t>(background)];
  if (depth == DisplayDepth::kColour16) {
    out.foreground = bright ? base + 8 : base;
  } else {
    out.foreground = base;
    out.bold = bright;
  }
  return out;
}

bool UseColourSet(ColourChoice choice, int terminal_colours, const char* no_color) {
  switch (choice) {
    case ColourChoice::kColour: return true;
    case ColourChoice::kMonochrome: return false;
    case ColourChoice::kByTerminal: break;
  }
  if (no_color != nullptr && no_color[0] != '\0') return false;
  return terminal_colours >= 8;
}

DisplayDepth DepthFor(bool colour_set, int terminal_colours) {
  if (!colour_set || terminal_colours < 8) return DisplayDepth::kMonochrome;
  return terminal_colours >= 16 ? DisplayDepth::kColour16 : DisplayDepth::kColour8;
}

}  // namespace talmo
