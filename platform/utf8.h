#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

// Reading and writing UTF-8 by the Unicode rules of well-formed sequences:
// no overlong forms, no surrogates, nothing past U+10FFFF.
namespace talmo {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Appends the UTF-8 form of a code point (a surrogate or a value past
// U+10FFFF is written as U+FFFD).
void AppendUtf8(std::string& out, char32_t code_point);

bool IsValidUtf8(std::string_view text);

// Whether every byte is below 80 hex. Eight bytes at a time: most texts
// are ASCII, and this is all they cost.
inline bool IsAscii(std::string_view text) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::uint64_t seen = 0;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    seen |= word;
  }
  for (; at < text.size(); ++at) seen |= static_cast<unsigned char>(text[at]);
  return (seen & kHighBits) == 0;
}

// The character of the well-formed sequence at `at`, which moves past it;
// none where no such sequence starts, and `at` moves one byte on.
std::optional<char32_t> NextUtf8Character(std::string_view text, std::size_t& at);

// Appends `text`, each ill-formed part (the longest start of a sequence that
// cannot go on, or a lone byte) replaced by one U+FFFD.
void AppendValidUtf8(std::string& out, std::string_view text);

}  // namespace talmo
