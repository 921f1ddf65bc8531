#include "platform/code_page_437.h"

#include <algorithm>
#include <array>

#include "platform/utf8.h"

namespace talmo {
namespace {

// How each of the 256 codes looks on a PC screen.
// clang-format off
constexpr std::array<char16_t, 256> kUnicode = {
    // 0x00: the control range, shown as the glyphs the video hardware draws.
    u' ', u'☺', u'☻', u'♥', u'♦', u'♣', u'♠', u'•', u'◘', u'○', u'◙', u'♂', u'♀', u'♪', u'♫', u'☼',
    u'►', u'◄', u'↕', u'‼', u'¶', u'§', u'▬', u'↨', u'↑', u'↓', u'→', u'←', u'∟', u'↔', u'▲', u'▼',
    // 0x20: ASCII.
    u' ', u'!', u'"', u'#', u'$', u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    u'@', u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z', u'[', u'\\', u']', u'^', u'_',
    u'`', u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z', u'{', u'|', u'}', u'~', u'⌂',
    // 0x80: accented letters and currency.
    u'Ç', u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç', u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä', u'Å',
    u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù', u'ÿ', u'Ö', u'Ü', u'¢', u'£', u'¥', u'₧', u'ƒ',
    u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º', u'¿', u'⌐', u'¬', u'½', u'¼', u'¡', u'«', u'»',
    // 0xB0: shades and box drawing.
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    // 0xE0: Greek letters and mathematics; 0xFF is the no-break space.
    u'α', u'ß', u'Γ', u'π', u'Σ', u'σ', u'µ', u'τ', u'Φ', u'Θ', u'Ω', u'δ', u'∞', u'φ', u'ε', u'∩',
    u'≡', u'±', u'≥', u'≤', u'⌠', u'⌡', u'÷', u'≈', u'°', u'∙', u'·', u'√', u'ⁿ', u'²', u'■', u'\u00A0',
};
// clang-format on

struct UnicodeCode {
  char32_t unicode;
  std::uint8_t code;
};

constexpr std::array<UnicodeCode, 128> kUpperHalfByUnicode = [] {
  std::array<UnicodeCode, 128> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = {kUnicode[0x80 + i], static_cast<std::uint8_t>(0x80 + i)};
  std::sort(table.begin(), table.end(),
            [](const UnicodeCode& a, const UnicodeCode& b) { return a.unicode < b.unicode; });
  return table;
}();

}  // namespace

std::uint8_t UpperCase437(std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<std::uint8_t>(ch - 'a' + 'A');
  switch (ch) {
    case 0x81: return 0x9A;  // ü
    case 0x82: return 0x90;  // é
    case 0x84: return 0x8E;  // ä
    case 0x86: return 0x8F;  // å
    case 0x87: return 0x80;  // ç
    case 0x91: return 0x92;  // æ
    case 0x94: return 0x99;  // ö
    case 0xA4: return 0xA5;  // ñ
    default: return ch;
  }
}

char32_t UnicodeOf437(std::uint8_t ch) { return kUnicode[ch]; }

std::optional<std::uint8_t> CodeOf437(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<std::uint8_t>(ch);
  // The upper half by a search of its characters in order (every name
  // listed from the host comes here); the control glyphs by looking.
  const auto upper = std::lower_bound(kUpperHalfByUnicode.begin(), kUpperHalfByUnicode.end(), ch,
                                      [](const UnicodeCode& entry, char32_t u) { return entry.unicode < u; });
  if (upper != kUpperHalfByUnicode.end() && upper->unicode == ch) return upper->code;
  for (std::size_t code = 1; code < 0x80; ++code)
    if (kUnicode[code] == ch) return static_cast<std::uint8_t>(code);
  return std::nullopt;
}

std::string Utf8From437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, UnicodeOf437(static_cast<std::uint8_t>(c)));
  return out;
}

}  // namespace talmo
