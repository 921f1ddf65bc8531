#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include "text/short_copy.h"
#include "text/text_services.h"

// A record field's text: up to 255 characters (a value never outgrows the
// line it was read from) held in the object itself. Taking a value is a
// short inline copy, with no allocation and no library call; longer texts
// are cut to 255.
namespace talmo {

class InlineText {
 public:
  static constexpr std::size_t kCapacity = kMaxText;

  InlineText() = default;
  // Implicit, so that a field is written like a string.
  InlineText(std::string_view text) { assign(text); }
  InlineText(const char* text) { assign(text); }
  InlineText(const std::string& text) { assign(text); }

  [[gnu::always_inline]] void assign(std::string_view text) {
    const std::size_t n = text.size() < kCapacity ? text.size() : kCapacity;
    CopyShort(chars_, text.data(), n);
    size_ = static_cast<std::uint8_t>(n);
  }
  // The same for `n` characters (kCapacity at most) at `from`, which can
  // be read 16 bytes on at least: a short text is moved as 16 bytes, with
  // no test of its length.
  [[gnu::always_inline]] void AssignFromRoom(const char* from, std::size_t n) {
    CopyFromRoom(chars_, from, n);
    size_ = static_cast<std::uint8_t>(n);
  }
  // How far from its start AssignReadable reads a text.
  static constexpr std::size_t kReadAhead = 32;
  // The same for a text of kCapacity characters at most whose first
  // kReadAhead bytes can be read, however short it is: a text of up to 16
  // or 32 characters is moved as 16 or 32 bytes, with no finer test of its
  // length. An empty text may point nowhere, and is not read.
  [[gnu::always_inline]] void AssignReadable(std::string_view text) {
    const std::size_t n = text.size();
    assert(n <= kCapacity);
    if (n == 0) {
      size_ = 0;
      return;
    }
    if (n <= 16)
      std::memcpy(chars_, text.data(), 16);
    else if (n <= kReadAhead)
      std::memcpy(chars_, text.data(), kReadAhead);
    else
      CopyShort(chars_, text.data(), n);
    size_ = static_cast<std::uint8_t>(n);
  }
  void clear() { size_ = 0; }
  // Exchanges the texts, moving only their characters, not the whole room.
  void swap(InlineText& other) {
    char held[kCapacity];
    const std::size_t n = size_;
    CopyShort(held, chars_, n);
    CopyShort(chars_, other.chars_, other.size_);
    CopyShort(other.chars_, held, n);
    size_ = other.size_;
    other.size_ = static_cast<std::uint8_t>(n);
  }
  friend void swap(InlineText& a, InlineText& b) { a.swap(b); }
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  const char* data() const { return chars_; }

  operator std::string_view() const { return {chars_, size_}; }
  // One comparison for each kind of text, so that none needs a conversion
  // that another could match as well.
  friend bool operator==(const InlineText& a, const InlineText& b) {
    return std::string_view(a) == std::string_view(b);
  }
  friend bool operator==(const InlineText& a, std::string_view b) { return std::string_view(a) == b; }
  friend bool operator==(const InlineText& a, const char* b) { return std::string_view(a) == std::string_view(b); }
  friend bool operator==(const InlineText& a, const std::string& b) { return std::string_view(a) == b; }
  friend std::ostream& operator<<(std::ostream& out, const InlineText& text) { return out << std::string_view(text); }

 private:
  std::uint8_t size_ = 0;
  char chars_[kCapacity];
};

}  // namespace talmo
