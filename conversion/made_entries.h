#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>

#include "text/inline_text.h"
#include "text/short_copy.h"
#include "writers/field_set.h"

// The entries a conversion thread's walk handed on, kept as values for the
// writing thread, which hands them to the file's output in its turn. Each
// is a kind of entry (one character) and either its record's parts, or,
// when the file's writer writes rows of field values, its rows' values (an
// entry is one row, or two for a marriage written from both sides). A text
// is kept as its length and characters. A record's parts are listed once
// for both ways (the kind's EachPart, record_kinds.h).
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
        if (n < kSlack)
          std::memcpy(at, part.data(), kSlack);
        else
          CopyShort(at, part.data(), n);
        at += n;
      }
    });
    size_ = static_cast<std::size_t>(at - bytes_.get());
    ++count_;
  }

  // An entry of rows (AddRow), of kind `entry`.
  void BeginRows(char entry) {
    char* const at = Room(2);
    at[0] = entry;
    at[1] = 0;
    rows_at_ = size_ + 1;
    size_ += 2;
    ++count_;
  }
  // One more row of the current entry: the first `fields` values.
  void AddRow(const FieldValues& values, int fields) {
    char* at = Room(static_cast<std::size_t>(fields) * (1 + FieldValues::kLongestValue));
    for (int i = 0; i < fields; ++i) {
      const std::string_view value = values[i];
      *at++ = static_cast<char>(value.size());
      CopyShort(at, value.data(), value.size());
      at += value.size();
    }
    size_ = static_cast<std::size_t>(at - bytes_.get());
    ++bytes_[rows_at_];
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
    // The kind of the next entry of rows, and how many rows it has.
    char BeginRows(int& rows) {
      const char entry = at_[0];
      rows = static_cast<unsigned char>(at_[1]);
      at_ += 2;
      return entry;
    }
    // The next row's `fields` values, pointing into the kept bytes.
    void NextRow(FieldValues& values, int fields) {
      for (int i = 0; i < fields; ++i) {
        const auto n = static_cast<unsigned char>(*at_++);
        values.Set(i, std::string_view(at_, n));
        at_ += n;
      }
    }
    void SkipRow(int fields) {
      for (int i = 0; i < fields; ++i) at_ += 1 + static_cast<unsigned char>(*at_);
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
  std::size_t rows_at_ = 0;  // the row count of the current entry of rows
};

}  // namespace talmo
