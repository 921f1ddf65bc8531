#pragma once

#include <string>
#include <string_view>

#include "input/inline_text.h"

// Record values packed back to back into bytes, so that records assembled in
// one thread can be handed to another in one buffer: a text is its length
// byte and its characters, a code is its one character.
namespace talmo {

inline void PackText(std::string& bytes, const InlineText& text) {
  bytes.push_back(static_cast<char>(text.size()));
  bytes.append(text.data(), text.size());
}

inline const char* UnpackText(const char* p, InlineText& text) {
  const std::size_t size = static_cast<unsigned char>(*p++);
  text.assign(std::string_view(p, size));
  return p + size;
}

}  // namespace talmo
