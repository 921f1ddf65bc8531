#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The bytes a terminal sends, as the characters they stand for. A terminal
// in a UTF-8 locale (and one in the plain C locale, which mostly sends
// UTF-8 all the same) is read by the Unicode rules of well-formed sequences;
// one in a locale of a single-byte set (Latin-1, code page 437, ...) by that
// set's table. The bytes below 80 hex are ASCII either way.
//
// A byte that cannot stand where it comes (a lone continuation byte, a
// lead byte no sequence begins with, an overlong form, a surrogate, a
// sequence cut short, a byte the set has no character for) is dropped, and
// the byte that showed the fault is read afresh: one bad byte costs at most
// the character it was part of, never the keys after it.
namespace talmo {

class TerminalCharacters {
 public:
  // UTF-8.
  TerminalCharacters() = default;
  // For a locale whose character set is named `codeset` (as nl_langinfo or
  // a locale's name gives it: "UTF-8", "ISO-8859-1", "CP437", ...). A set
  // iconv does not know is read as UTF-8.
  static TerminalCharacters ForCodeset(std::string_view codeset);

  struct Taken {
    bool dropped = false;        // bytes before this one were dropped
    std::optional<char32_t> ch;  // the character this byte completes
  };
  Taken Take(std::uint8_t byte);
  // A UTF-8 sequence is begun and not ended.
  bool Pending() const { return needed_ > 0; }
  // The sender fell silent: what was begun is dropped. True if anything was.
  bool Drop();
  bool IsUtf8() const { return utf8_; }

 private:
  Taken Fresh(std::uint8_t byte);

  bool utf8_ = true;
  // The upper half of a single-byte set; 0 for a byte it has no character for.
  std::array<char32_t, 128> upper_half_{};
  char32_t partial_ = 0;
  int needed_ = 0;              // continuation bytes still to come
  std::uint8_t lowest_ = 0x80;  // the range the next continuation byte must lie in
  std::uint8_t highest_ = 0xBF;
};

}  // namespace talmo
