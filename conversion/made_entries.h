#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "text/inline_text.h"
#include "text/short_copy.h"

// The entries a conversion thread's walk handed on, kept as values for the
// writing thread, which hands them to the file's output in its turn. Each
// is a kind of entry (one character) and its record's parts; a text is
// kept as its length and characters. A record's parts are listed once, for
// keeping and reading back (the kind's EachPart, record_kinds.h).
namespace talmo {

class MadeEntries {
 public:
  template <typename Record, typename Kind>
  void Add(char entry, const Record& record) {
    // The most a record can take: every text full, and the 16 bytes a
    // short text's copy may write past it.
    char* at = Room(1 + sizeof(Record) + kSlack);
    *at++ = entry;
    Kind::EachPart(record, [&at](const auto& part) {
      if constexpr (std::is_same_v<std::decay_t<decltype(part)>, char>) {
        *at++ = part;
      } else {
        const std::size_t n = part.size();
        *at++ = static_cast<char>(n);
        // A text's room is always readable in full: a short one is moved
        // as 16 bytes, without a test of its length.
        CopyFromRoom(at, part.data(), n);
        at += n;
      }
    });
    size_ = static_cast<std::size_t>(at - bytes_.get());
    ++count_;
  }

  // Reads entries back in the order they were added.
  class Reader {
   public:
    explicit Reader(const char* at) : at_(at) {}
    template <typename Record, typename Kind>
    char Next(Record& record) {
      const char entry = *at_++;
      Kind::EachPart(record, [this](auto& part) {
        if constexpr (std::is_same_v<std::decay_t<decltype(part)>, char>) {
          part = *at_++;
        } else {
          // Every text kept has the store's slack after it.
          const auto n = static_cast<unsigned char>(*at_++);
          part.AssignFromRoom(at_, n);
          at_ += n;
        }
      });
      return entry;
    }
    // Passes over the next entry, leaving `record` as it is; answers its kind.
    template <typename Record, typename Kind>
    char Skip(const Record& record) {
      const char entry = *at_++;
      Kind::EachPart(record, [this](const auto& part) {
        if constexpr (std::is_same_v<std::decay_t<decltype(part)>, char>)
          ++at_;
        else
          at_ += 1 + static_cast<unsigned char>(*at_);
      });
      return entry;
    }

   private:
    const char* at_;
  };

  // Where entry number `Count()` will start: noted to read from there.
  std::size_t End() const { return size_; }
  Reader ReadFrom(std::size_t at) const { return Reader(bytes_.get() + at); }
  std::size_t Count() const { return count_; }

  void Reserve(std::size_t bytes) {
    if (bytes <= capacity_) return;
    std::unique_ptr<char[]> grown(new char[bytes]);
    if (size_ > 0) std::memcpy(grown.get(), bytes_.get(), size_);
    bytes_ = std::move(grown);
    capacity_ = bytes;
  }
  // Empty again, keeping the room.
  void Clear() {
    size_ = 0;
    count_ = 0;
  }

 private:
  static constexpr std::size_t kSlack = 16;
  static_assert(InlineText::kCapacity >= kSlack);

  // Room for `n` bytes, with the slack after them that a reader's copies
  // may read.
  char* Room(std::size_t n) {
    if (capacity_ - size_ < n + kSlack) Reserve(std::max({size_ + n + kSlack, 2 * capacity_, std::size_t{4096}}));
    return bytes_.get() + size_;
  }

  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t count_ = 0;
};

}  // namespace talmo
