#pragma once

#include <cstdint>

// How a PC text attribute shows on a terminal. The attribute byte holds the
// foreground colour in bits 0-3, the background in bits 4-6 and blink in
// bit 7 (ignored: no terminal blinks the same way).
namespace talmo {

enum class DisplayDepth {
  kColour16,    // 16 foreground colours of their own
  kColour8,     // 8 colours; the bright foregrounds are shown bold
  kMonochrome,  // plain, bold, underline and reverse only
};

// What a terminal is asked to draw for one attribute. Colours are the
// terminal's own numbers (0 black, 1 red, 2 green, 3 yellow, 4 blue,
// 5 magenta, 6 cyan, 7 white, 8-15 their bright forms), not the PC's.
struct DisplayAttribute {
  int foreground = 7;
  int background = 0;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool hidden = false;  // draw a blank in place of the character
  bool operator==(const DisplayAttribute&) const = default;
};

// In monochrome the attribute is read as a monochrome adapter reads it:
// black on black is hidden, any background is reverse, foreground 1 (or 9)
// is underline, a bright foreground is bold.
DisplayAttribute MapAttribute(std::uint8_t attr, DisplayDepth depth);

// Which attribute set the program draws with: the one asked for on the
// command line, or the terminal's choice.
enum class ColourChoice { kByTerminal, kColour, kMonochrome };

// The terminal's choice is colour when it has at least 8 colours, unless the
// environment's NO_COLOR is set to anything (no_color is its value, or null).
bool UseColourSet(ColourChoice choice, int terminal_colours, const char* no_color);

// How to show the screen: monochrome when the program draws with its
// monochrome set (its attributes mean underline and reverse, not colours) or
// the terminal has fewer than 8 colours.
DisplayDepth DepthFor(bool colour_set, int terminal_colours);

}  // namespace talmo
