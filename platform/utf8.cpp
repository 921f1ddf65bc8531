#include "platform/utf8.h"

#include <cstdint>

namespace talmo {
namespace {

// How many bytes of `text` from `at` make one well-formed sequence; 0 when
// none does, with `ill_formed` set to how many bytes the ill-formed part
// holds (at least 1).
std::size_t WellFormedAt(std::string_view text, std::size_t at, std::size_t& ill_formed) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // The range of the second byte depends on the first: that rules out the
  // overlong forms, the surrogates and what lies past U+10FFFF.
  std::uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    ill_formed = 1;
    return 0;
  }
  std::size_t i = 1;
  for (; i < length; ++i) {
    if (at + i >= text.size()) break;
    const std::uint8_t next = byte(at + i);
    if (next < low || next > high) break;
    low = 0x80;
    high = 0xBF;
  }
  if (i == length) return length;
  ill_formed = i;
  return 0;
}

}  // namespace

std::optional<char32_t> NextUtf8Character(std::string_view text, std::size_t& at) {
  std::size_t ill_formed = 0;
  const std::size_t length = WellFormedAt(text, at, ill_formed);
  if (length == 0) {
    ++at;
    return std::nullopt;
  }
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
  // The lead byte's bits under its length marker, then six from each byte
  // after it.
  constexpr std::uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t u = byte(0) & kLeadBits[length];
  for (std::size_t i = 1; i < length; ++i) u = (u << 6) | (byte(i) & 0x3Fu);
  at += length;
  return u;
}

void AppendUtf8(std::string& out, char32_t code_point) {
  if ((code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF) code_point = kReplacementCharacter;
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

bool IsValidUtf8(std::string_view text) {
  std::size_t ill_formed = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = WellFormedAt(text, at, ill_formed);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

void AppendValidUtf8(std::string& out, std::string_view text) {
  std::size_t ill_formed = 0;
  std::size_t valid_from = 0;  // the well-formed run not yet appended
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = WellFormedAt(text, at, ill_formed);
    if (length == 0) {
      out.append(text.substr(valid_from, at - valid_from));
      AppendUtf8(out, kReplacementCharacter);
      at += ill_formed;
      valid_from = at;
    } else {
      at += length;
    }
  }
  out.append(text.substr(valid_from));
}

}  // namespace talmo
