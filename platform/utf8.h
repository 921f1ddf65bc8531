#pragma once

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

// Appends `text`, each ill-formed part (the longest start of a sequence that
// cannot go on, or a lone byte) replaced by one U+FFFD.
void AppendValidUtf8(std::string& out, std::string_view text);

}  // namespace talmo
