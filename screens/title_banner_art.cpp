#include "screens/title_banner_art.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace talmo {

namespace {

// The drawing, in UTF-8 for legibility.
constexpr std::array<std::string_view, kTitleBannerHeight> kArt = {
    "╔═════════════════════════════════════════════════════════════════════════╗",
    "║                                                                         ║",
    "║                 ██████  ▄████▄  ██      ██▄ ▄██  ▄████▄                 ║",
    "║                   ██    ██  ██  ██      ██▀█▀██  ██  ██                 ║",
    "║                   ██    ██████  ██      ██ ▀ ██  ██  ██                 ║",
    "║                   ██    ██  ██  ██      ██   ██  ██  ██                 ║",
    "║                   ██    ██  ██  ██████  ██   ██  ▀████▀                 ║",
    "║                                                                         ║",
    "╟─────────────────────────────────────────────────────────────────────────╢",
    "║                                                                         ║",
    "║                       Genealogical index extracts                       ║",
    "║                  to tables, worksheets and text files                   ║",
    "║                                                                         ║",
    "║                               Version 2.0                               ║",
    "║                                                                         ║",
    "║                        Press any key to continue                        ║",
    "╚═════════════════════════════════════════════════════════════════════════╝",
};

// Which colour each cell has: c frame and prompt, y the name, w text and
// blanks, g the version.
constexpr std::array<std::string_view, kTitleBannerHeight> kColours = {
    "ccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "cwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwc",
    "cwwwwwwwwwwwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwc",
    "cwwwwwwwwwwwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwc",
    "cwwwwwwwwwwwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwc",
    "cwwwwwwwwwwwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwc",
    "cwwwwwwwwwwwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwc",
    "cwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwc",
    "ccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "cwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwc",
    "cwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwc",
    "cwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwc",
    "cwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwc",
    "cwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwgggggggggggwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwc",
    "cwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwc",
    "cwwwwwwwwwwwwwwwwwwwwwwwwcccccccccccccccccccccccccwwwwwwwwwwwwwwwwwwwwwwwwc",
    "ccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
};

std::uint8_t AttributeOf(char colour, bool monochrome) {
  switch (colour) {
    case 'c': return monochrome ? 0x0F : 0x1B;  // bright cyan on blue / bright
    case 'y': return monochrome ? 0x0F : 0x1E;  // yellow on blue / bright
    case 'g': return monochrome ? 0x0F : 0x1A;  // bright green on blue / bright
    default: return monochrome ? 0x07 : 0x1F;   // white on blue / normal
  }
}

// The code page 437 codes of the non-ASCII characters the drawing uses.
struct Glyph {
  char32_t unicode;
  std::uint8_t code;
};
constexpr Glyph kGlyphs[] = {
    {U'╔', 0xC9}, {U'╗', 0xBB}, {U'╚', 0xC8}, {U'╝', 0xBC}, {U'═', 0xCD}, {U'║', 0xBA},
    {U'╟', 0xC7}, {U'╢', 0xB6}, {U'─', 0xC4}, {U'█', 0xDB}, {U'▀', 0xDF}, {U'▄', 0xDC},
};

// Decodes one UTF-8 character from `text` at `at`; 0 when it is not UTF-8.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  char32_t value = length == 1 ? lead : length == 2 ? (lead & 0x1Fu) : (lead & 0x0Fu);
  for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (byte(at + i) & 0x3Fu);
  at += length;
  return value;
}

bool ToCodePage437(char32_t unicode, std::uint8_t& code) {
  if (unicode >= 0x20 && unicode < 0x7F) {
    code = static_cast<std::uint8_t>(unicode);
    return true;
  }
  for (const Glyph& glyph : kGlyphs)
    if (glyph.unicode == unicode) {
      code = glyph.code;
      return true;
    }
  return false;
}

}  // namespace

std::vector<Cell> TitleBannerCells(bool monochrome) {
  std::vector<Cell> cells;
  for (std::size_t row = 0; row < kArt.size(); ++row) {
    const std::string_view art = kArt[row];
    const std::string_view colours = kColours[row];
    if (colours.size() != kTitleBannerWidth) return {};
    std::size_t at = 0;
    for (char colour : colours) {
      std::uint8_t code = 0;
      if (at >= art.size() || !ToCodePage437(NextCodePoint(art, at), code)) return {};
      cells.push_back(Cell{code, AttributeOf(colour, monochrome)});
    }
    if (at != art.size()) return {};
  }
  return cells;
}

}  // namespace talmo
