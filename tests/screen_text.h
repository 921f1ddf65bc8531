#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/cell_screen.h"

// Screen rows as UTF-8, so screen tests can compare them with literal text
// that shows the box and block characters.
namespace talmo::test {

// The upper half of code page 437; the lower half is ASCII.
inline constexpr std::array<std::string_view, 128> kCodePage437High = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ",      "Æ", "ô", "ö", "ò",
    "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º",      "¿", "⌐", "¬", "½",
    "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜",      "╛", "┐", "└", "┴",
    "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧", "╨", "╤", "╥", "╙",      "╘", "╒", "╓", "╫",
    "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀", "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ",      "Ω", "δ", "∞", "φ",
    "ε", "∩", "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0",
};

inline std::string RowUtf8(const CellScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= CellScreen::kColumns; ++column) {
    const std::uint8_t ch = screen.At(row, column).ch;
    if (ch < 0x80)
      text += static_cast<char>(ch);
    else
      text += kCodePage437High[ch - 0x80u];
  }
  return text;
}

}  // namespace talmo::test
