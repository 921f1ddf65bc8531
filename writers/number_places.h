#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// Rows made before it is known how many rows come before them (on a
// conversion thread) carry numbers counted from the start of their share: a
// worksheet row's number in each of its cells, a Quillmere record's number
// in each of its blocks. Their writer notes each such number where it puts
// it, so that the rows get their file's numbers, by the same encoding, once
// their share is taken into the file. The file's own writer notes nothing.
namespace talmo {

// Writes `value` over a number's place, as the format lays it out: the same
// number of bytes for every value (the place's width), at most
// kMaxNumberWidth.
using NumberEncoder = void (*)(char* at, std::int64_t value);
inline constexpr std::size_t kMaxNumberWidth = 16;

// The width of `encode`'s places: the bytes it writes over two different
// fills.
inline std::size_t EncodedWidth(NumberEncoder encode) {
  char zeros[kMaxNumberWidth] = {};
  char ones[kMaxNumberWidth];
  std::memset(ones, 0xFF, sizeof ones);
  encode(zeros, 0);
  encode(ones, 0);
  std::size_t width = kMaxNumberWidth;
  while (width > 0 && zeros[width - 1] == 0 && ones[width - 1] == static_cast<char>(0xFF)) --width;
  return width;
}

// The low 16 bits, little-endian (a worksheet cell's row). Numbers of this
// encoding are renumbered without a call for each.
inline void EncodeWord16(char* at, std::int64_t value) {
  at[0] = static_cast<char>(value & 0xFF);
  at[1] = static_cast<char>((value >> 8) & 0xFF);
}

class NumberPlaces {
 public:
  virtual ~NumberPlaces() = default;
  // The bytes of the writer's next Put hold `value` at each of `offsets`
  // (in order).
  virtual void NoteInNextPut(std::span<const std::uint32_t> offsets, std::int64_t value, NumberEncoder encode) = 0;
};

}  // namespace talmo
