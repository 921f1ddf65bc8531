#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/utf8.h"
#include "text/character_set.h"

// Values for the Unicode outputs: each value of an extract decoded from its
// character set into UTF-8, composed (NFC) and trimmed of blanks at both
// ends, never cut. A sequence that is invalid in its set becomes U+FFFD; an
// ANSEL mark with no letter after it (at the end of a value, or where a
// long line was cut) marks nothing and is dropped. A UTF-8 character cut
// short by a long line's cut never gets here: the line ends before it
// (line_cutter.h), so a value that ends in one was written so.
//
// Bytes below 80 hex are ASCII in every set (control characters stay
// control characters), so a value of ASCII alone is only trimmed; but a NUL
// becomes U+FFFD, which every output can carry (a workbook cell or a C
// string would end at it).
// Undeclared: a value that is valid UTF-8 is taken as UTF-8, any other as
// code page 437.
//
// One object serves one extract; it is not shared between threads.
namespace talmo {

class UnicodeValues {
 public:
  explicit UnicodeValues(CharacterSet set) : set_(set) {}

  CharacterSet Set() const { return set_; }

  // `raw` decoded. The view is into `raw` or into this object, valid while
  // `raw` is and until the next call. Inline for the common value: one
  // of ASCII alone with no blank at either end comes back as it is.
  std::string_view Decode(std::string_view raw) {
    if (raw.empty()) return raw;
    if (raw.front() != ' ' && raw.back() != ' ' && IsAsciiWithoutNul(raw)) return raw;
    return DecodeTrimmed(raw);
  }

 private:
  // True when every byte is from 01 to 7F hex: a NUL or a byte of 80 hex or
  // more sets the high bit of a byte of the word or of the word less one in
  // each byte. The bytes are loaded as words, the last ones overlapping.
  static bool IsAsciiWithoutNul(std::string_view text) {
    const char* const at = text.data();
    const std::size_t size = text.size();
    if (size >= 8) {
      constexpr std::uint64_t kOnes = 0x0101010101010101u;
      const auto word = [at](std::size_t from) {
        std::uint64_t w;
        std::memcpy(&w, at + from, sizeof w);
        return w | (w - kOnes);
      };
      std::uint64_t seen = word(size - 8);
      for (std::size_t from = 0; from + 8 < size; from += 8) seen |= word(from);
      return (seen & (kOnes << 7)) == 0;
    }
    constexpr std::uint32_t kOnes = 0x01010101u;
    const auto word = [at](std::size_t from) {
      std::uint32_t w;
      std::memcpy(&w, at + from, sizeof w);
      return w | (w - kOnes);
    };
    if (size >= 4) return ((word(0) | word(size - 4)) & (kOnes << 7)) == 0;
    std::uint32_t seen = 0;
    for (std::size_t i = 0; i < size; ++i) {
      const std::uint32_t byte = static_cast<unsigned char>(at[i]);
      seen |= byte | (byte - 1);
    }
    return (seen & 0x80) == 0;
  }
  std::string_view DecodeTrimmed(std::string_view raw);
  // Appends `raw` as UTF-8, not yet composed.
  void AppendFromSet(std::string_view raw);
  void AppendAnsel(std::string_view raw);
  void AppendSingleByte(std::string_view raw);
  // decoded_ in composed form.
  std::string_view Compose();

  CharacterSet set_;
  std::string decoded_;
  std::vector<std::int32_t> code_points_;
  std::u32string marks_;     // ANSEL marks waiting for their letter
  bool composable_ = false;  // decoded_ may hold what composing changes
};

}  // namespace talmo
