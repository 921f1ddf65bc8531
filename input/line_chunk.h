#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A run of whole input lines, held as the file has them (line ends
// included), so that several threads can cut and walk them. A chunk starts
// at a line start and ends just after a line end (never between the two
// bytes of a CR LF or LF CR pair), except the last chunk of a file whose
// last line has none. A line longer than the chunk is kept only
// as its first 256 characters and its line end: the line reading gives only
// 255 of it anyway, and the one more tells that it was cut.
namespace talmo {

struct LineChunk {
  // The line end scan reads 64 bytes at a time, so the bytes have that much
  // room after `size`, zeroed when the chunk is filled: no line end is ever
  // found there.
  static constexpr std::size_t kScanRoom = 64;

  explicit LineChunk(std::size_t capacity) { Reserve(capacity); }

  std::size_t Capacity() const { return bytes.size() - kScanRoom; }
  // Makes room for at least `capacity` bytes; the bytes may be lost.
  void Reserve(std::size_t capacity) {
    if (bytes.size() < capacity + kScanRoom) bytes.assign(capacity + kScanRoom, '\0');
  }

  std::vector<char> bytes;
  std::size_t size = 0;
};

// Where a line starts: its chunk's number and its offset in the chunk.
struct LinePlace {
  std::int64_t chunk = -1;
  std::uint32_t offset = 0;
  friend auto operator<=>(const LinePlace&, const LinePlace&) = default;
};

}  // namespace talmo
