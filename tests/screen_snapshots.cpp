#include "screen_snapshots.h"

#include <cstdio>

namespace talmo::test {

namespace {
const char* Glyph(std::uint8_t ch) {
  switch (ch) {
    case 0x09: return "○";
    case 0x0A: return "◙";
    case 0x0D: return "♪";
    case 0x1B: return "←";
    case 0x1E: return "▲";
    case 0x1F: return "▼";
    case 0xB1: return "▒";
    case 0xB3: return "│";
    case 0xB8: return "╕";
    case 0xBE: return "╛";
    case 0xBF: return "┐";
    case 0xC0: return "└";
    case 0xC4: return "─";
    case 0xCD: return "═";
    case 0xD4: return "╘";
    case 0xD5: return "╒";
    case 0xD9: return "┘";
    case 0xDA: return "┌";
    case 0xFE: return "■";
    default: return nullptr;
  }
}
}  // namespace

std::string ScreenText(const CellScreen& screen, int row, int first, int last) {
  std::string out;
  for (int column = first; column <= last; ++column) {
    std::uint8_t ch = screen.At(row, column).ch;
    if (const char* glyph = Glyph(ch)) {
      out += glyph;
    } else if (ch < 0x20 || ch > 0x7E) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", ch);
      out += hex;
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out;
}

std::string ScreenRow(const CellScreen& screen, int row) { return ScreenText(screen, row, 1, CellScreen::kColumns); }

}  // namespace talmo::test
