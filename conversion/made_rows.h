#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/byte_sink.h"
#include "writers/number_places.h"

// The rows a conversion thread's writer made, as bytes, with where each row
// ends and where the numbers in them stand (number_places.h). When the
// writing thread takes a run of these rows into the file, Renumber gives them
// the file's numbers.
namespace talmo {

class MadeRows final : public ByteSink, public NumberPlaces {
 public:
  void Put(std::string_view bytes) override {
    const auto base = static_cast<std::uint32_t>(bytes_.size());
    for (std::size_t i = first_pending_; i < places_.size(); ++i) places_[i].offset += base;
    first_pending_ = places_.size();
    bytes_.append(bytes);
  }
  void Seek(std::int64_t) override {}  // only trailers seek, and threads write none
  // One writer makes the rows, so every number has the same encoder. The
  // numbers of one share are small: a place is kept in eight bytes.
  void NoteInNextPut(std::size_t offset, std::int64_t value, NumberEncoder encode) override {
    encode_ = encode;
    places_.push_back({static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(value)});
  }

  // The bytes put so far are the end of a row.
  void EndRow() { row_ends_.push_back(bytes_.size()); }
  std::size_t Rows() const { return row_ends_.size(); }
  std::size_t RowBegin(std::size_t row) const { return row == 0 ? 0 : row_ends_[row - 1]; }
  std::size_t RowEnd(std::size_t row) const { return row_ends_[row]; }

  // Adds `shift` to every number that stands in bytes [begin, end) and
  // writes it anew.
  void Renumber(std::size_t begin, std::size_t end, std::int64_t shift) {
    auto place = std::lower_bound(places_.begin(), places_.end(), begin,
                                  [](const Place& p, std::size_t at) { return p.offset < at; });
    char* const bytes = bytes_.data();
    const NumberEncoder encode = encode_;
    for (; place != places_.end() && place->offset < end; ++place)
      encode(bytes + place->offset, static_cast<std::int64_t>(place->value) + shift);
  }

  std::string_view Bytes(std::size_t begin, std::size_t end) const {
    return std::string_view(bytes_).substr(begin, end - begin);
  }
  // Empty again, keeping the room.
  void Clear() {
    bytes_.clear();
    row_ends_.clear();
    places_.clear();
    first_pending_ = 0;
  }

 private:
  struct Place {
    std::uint32_t offset;
    std::uint32_t value;
  };

  std::string bytes_;
  std::vector<std::size_t> row_ends_;
  std::vector<Place> places_;  // in the order of their offsets
  NumberEncoder encode_ = nullptr;
  std::size_t first_pending_ = 0;  // places noted for the next Put
};

}  // namespace talmo
