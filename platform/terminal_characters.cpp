#include "platform/terminal_characters.h"

#include <cctype>
#include <string>

#include <iconv.h>

namespace talmo {
namespace {

// "utf8", "UTF-8", "Utf8": the same set.
std::string Folded(std::string_view name) {
  std::string folded;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    folded += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return folded;
}

}  // namespace

TerminalCharacters TerminalCharacters::ForCodeset(std::string_view codeset) {
  TerminalCharacters characters;
  const std::string folded = Folded(codeset);
  // ASCII is what a C locale claims, whatever the terminal really sends.
  if (folded.empty() || folded == "UTF8" || folded == "ANSIX3.41968" || folded == "ASCII" || folded == "USASCII")
    return characters;
  const std::string name(codeset);
  iconv_t converter = iconv_open("UTF-32LE", name.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return characters;
  characters.utf8_ = false;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char in = static_cast<char>(byte);
    unsigned char out[8] = {};
    char* in_at = &in;
    char* out_at = reinterpret_cast<char*>(out);
    std::size_t in_left = 1;
    std::size_t out_left = sizeof out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // A byte that is only the start of a character of a set of several
    // bytes a character is no key here: it stays 0.
    if (iconv(converter, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) continue;
    if (sizeof out - out_left != 4) continue;
    const char32_t ch = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
    characters.upper_half_[static_cast<std::size_t>(byte - 0x80)] = ch;
  }
  iconv_close(converter);
  return characters;
}

bool TerminalCharacters::Drop() {
  const bool dropped = needed_ > 0;
  needed_ = 0;
  return dropped;
}

TerminalCharacters::Taken TerminalCharacters::Take(std::uint8_t byte) {
  if (needed_ == 0) return Fresh(byte);
  if (byte < lowest_ || byte > highest_) {
    // The sequence cannot go on: it is dropped, and this byte begins anew.
    needed_ = 0;
    Taken taken = Fresh(byte);
    taken.dropped = true;
    return taken;
  }
  partial_ = partial_ << 6 | (byte & 0x3F);
  lowest_ = 0x80;
  highest_ = 0xBF;
  if (--needed_ > 0) return {};
  return {false, partial_};
}

TerminalCharacters::Taken TerminalCharacters::Fresh(std::uint8_t byte) {
  if (byte < 0x80) return {false, static_cast<char32_t>(byte)};
  if (!utf8_) {
    const char32_t ch = upper_half_[static_cast<std::size_t>(byte - 0x80)];
    if (ch == 0) return {true, std::nullopt};
    return {false, ch};
  }
  // The lead bytes and the range of the byte after each, so that no
  // overlong form, surrogate or value past U+10FFFF is ever begun.
  lowest_ = 0x80;
  highest_ = 0xBF;
  if (byte >= 0xC2 && byte <= 0xDF) {
    needed_ = 1;
    partial_ = byte & 0x1F;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    needed_ = 2;
    partial_ = byte & 0x0F;
    if (byte == 0xE0) lowest_ = 0xA0;
    if (byte == 0xED) highest_ = 0x9F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    needed_ = 3;
    partial_ = byte & 0x07;
    if (byte == 0xF0) lowest_ = 0x90;
    if (byte == 0xF4) highest_ = 0x8F;
  } else {
    return {true, std::nullopt};  // a continuation byte alone, C0, C1, F5 to FF
  }
  return {};
}

}  // namespace talmo
