#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cell_screen.h"
#include "platform/key_source.h"
#include "screen_snapshots.h"

// Screen tests read rows as text, with the frame characters shown as UTF-8,
// and look at the screen as it stood whenever a key was read.
namespace talmo::test {

inline std::string Cp437ToUtf8(std::uint8_t ch) {
  switch (ch) {
    case 0xDA: return "┌";
    case 0xBF: return "┐";
    case 0xC0: return "└";
    case 0xD9: return "┘";
    case 0xC4: return "─";
    case 0xB3: return "│";
    case 0xCD: return "═";
    case 0xD5: return "╒";
    case 0xB8: return "╕";
    case 0xD4: return "╘";
    case 0xBE: return "╛";
    default: return std::string(1, static_cast<char>(ch));
  }
}

// Columns `from` to `to` of one row.
inline std::string Row(const CellScreen& screen, int row, int from = 1, int to = CellScreen::kColumns) {
  std::string text;
  for (int column = from; column <= to; ++column) text += Cp437ToUtf8(screen.At(row, column).ch);
  return text;
}

// The attributes of columns `from` to `to` of one row are all `attr`.
inline bool RowHasAttr(const CellScreen& screen, int row, int from, int to, std::uint8_t attr) {
  for (int column = from; column <= to; ++column)
    if (screen.At(row, column).attr != attr) return false;
  return true;
}

// A screen with something on every cell, so that a restore is seen.
inline void FillPattern(CellScreen& screen) {
  for (int row = 1; row <= CellScreen::kRows; ++row)
    for (int column = 1; column <= CellScreen::kColumns; ++column)
      screen.Set(
          row, column,
          {static_cast<std::uint8_t>('A' + (row * 7 + column) % 26), static_cast<std::uint8_t>(0x40 | (row % 8))});
}

// Some row holds `text`, read as `Row` reads it: frame characters as UTF-8,
// the rest as the screen's bytes.
inline bool Shows(const CellScreen& screen, std::string_view text) {
  for (int row = 1; row <= CellScreen::kRows; ++row)
    if (Row(screen, row).find(text) != std::string::npos) return true;
  return false;
}

// Some row holds `text` in the screen's own bytes, code page 437 throughout
// (a frame character is one byte here, where `Shows` reads it as UTF-8).
inline bool ShowsBytes(const CellScreen& screen, std::string_view text) {
  for (int row = 1; row <= CellScreen::kRows; ++row)
    if (screen.RowText(row).find(text) != std::string::npos) return true;
  return false;
}

inline bool SameCells(const CellScreen& a, const CellScreen& b) {
  for (int row = 1; row <= CellScreen::kRows; ++row)
    for (int column = 1; column <= CellScreen::kColumns; ++column)
      if (!(a.At(row, column) == b.At(row, column))) return false;
  return true;
}

}  // namespace talmo::test
