#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "output/byte_sink.h"
#include "writers/number_places.h"

// The rows a conversion thread's writer made, as bytes, with where each row
// ends and where the numbers in them stand (number_places.h). When the
// writing thread takes a run of these rows into the file, Renumber gives them
// the file's numbers.
namespace talmo {

// Plain values appended many at a time (a row's bytes, a worksheet row's
// number places), with one room check for all and nothing set before.
template <typename T>
class Appended {
  static_assert(std::is_trivially_copyable_v<T>, "moved with memcpy when the room grows");

 public:
  T* Append(std::size_t n) {
    if (capacity_ - size_ < n) Reserve(size_ + n);
    T* const at = data_.get() + size_;
    size_ += n;
    return at;
  }
  // Room for `n` at least, keeping what is there.
  void Reserve(std::size_t n) {
    if (n <= capacity_) return;
    const std::size_t capacity = std::max<std::size_t>({n, 2 * capacity_, 1024});
    std::unique_ptr<T[]> data(new T[capacity]);
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_ * sizeof(T));
    data_ = std::move(data);
    capacity_ = capacity;
  }
  std::size_t size() const { return size_; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  const T* begin() const { return data_.get(); }
  const T* end() const { return data_.get() + size_; }
  void clear() { size_ = 0; }

 private:
  std::unique_ptr<T[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

class MadeRows final : public ByteSink, public NumberPlaces {
 public:
  void Put(std::string_view bytes) override {
    if (!bytes.empty()) std::memcpy(bytes_.Append(bytes.size()), bytes.data(), bytes.size());
  }
  void Seek(std::int64_t) override {}  // only trailers seek, and threads write none
  // One writer makes the rows, so every number has the same encoder. A
  // share's offsets and numbers are small: an offset is kept in four bytes,
  // and a number once for the places in a row that carry it (a worksheet
  // row's number stands in every one of its cells).
  // The next Put's bytes start where the bytes end now.
  void NoteInNextPut(std::span<const std::uint32_t> offsets, std::int64_t value, NumberEncoder encode) override {
    if (encode != encode_) [[unlikely]]
      SetEncoder(encode);
    const auto number = static_cast<std::uint32_t>(value);
    if (runs_.size() == 0 || runs_.end()[-1].value != number)
      *runs_.Append(1) = {static_cast<std::uint32_t>(offsets_.size()), number};
    const auto base = static_cast<std::uint32_t>(bytes_.size());
    std::uint32_t* const to = offsets_.Append(offsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) to[i] = base + offsets[i];
  }

  // The bytes put so far are the end of a row.
  void EndRow() { row_ends_.push_back(static_cast<std::uint32_t>(bytes_.size())); }
  std::size_t Rows() const { return row_ends_.size(); }
  std::size_t RowBegin(std::size_t row) const { return row == 0 ? 0 : row_ends_[row - 1]; }
  std::size_t RowEnd(std::size_t row) const { return row_ends_[row]; }

  // Adds `shift` to every number that stands in bytes [begin, end) and
  // writes it anew.
  void Renumber(std::size_t begin, std::size_t end, std::int64_t shift) {
    std::size_t i =
        static_cast<std::size_t>(std::lower_bound(offsets_.begin(), offsets_.end(), begin) - offsets_.begin());
    // The run of places that carries place i's number.
    std::size_t run = static_cast<std::size_t>(
        std::upper_bound(runs_.begin(), runs_.end(), i, [](std::size_t at, const Run& r) { return at < r.first; }) -
        runs_.begin());
    if (run == 0) return;  // no place at or after `begin`
    --run;
    char* const bytes = bytes_.data();
    const std::uint32_t* const offsets = offsets_.begin();
    // The places before `end`.
    const auto stop = static_cast<std::size_t>(std::lower_bound(offsets + i, offsets_.end(), end) - offsets);
    while (i < stop) {
      const std::size_t run_end = std::min<std::size_t>(run + 1 < runs_.size() ? runs_[run + 1].first : stop, stop);
      const std::int64_t number = static_cast<std::int64_t>(runs_[run].value) + shift;
      if (encode_ == &EncodeWord16) {
        for (; i < run_end; ++i) EncodeWord16(bytes + offsets[i], number);
      } else {
        // Encoded once; the run's other places take the same bytes.
        const char* const first = bytes + offsets[i];
        encode_(bytes + offsets[i], number);
        for (++i; i < run_end; ++i) std::memcpy(bytes + offsets[i], first, width_);
      }
      ++run;
    }
  }

  std::string_view Bytes(std::size_t begin, std::size_t end) const {
    return {bytes_.data() + begin, end - begin};
  }
  // Room for `bytes` bytes of rows.
  void Reserve(std::size_t bytes) { bytes_.Reserve(bytes); }
  // Empty again, keeping the room.
  void Clear() {
    bytes_.clear();
    row_ends_.clear();
    offsets_.clear();
    runs_.clear();
  }

 private:
  // Places from number `first` on carry `value`, up to the next run.
  struct Run {
    std::uint32_t first;
    std::uint32_t value;
  };

  // Out of line, so that noting a row's places stays short: the encoder
  // changes only with the first note.
  [[gnu::noinline]] void SetEncoder(NumberEncoder encode) {
    encode_ = encode;
    width_ = EncodedWidth(encode);
  }

  Appended<char> bytes_;
  std::vector<std::uint32_t> row_ends_;
  Appended<std::uint32_t> offsets_;  // of the places, in order
  Appended<Run> runs_;
  NumberEncoder encode_ = nullptr;
  std::size_t width_ = 0;  // of encode_'s places
};

}  // namespace talmo
