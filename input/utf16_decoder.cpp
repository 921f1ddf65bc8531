#include "input/utf16_decoder.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talmo {

EncodingStart EncodingOfStart(std::string_view first) {
  if (first.size() < 2) return {};
  const auto a = static_cast<unsigned char>(first[0]), b = static_cast<unsigned char>(first[1]);
  if (a == 0xFF && b == 0xFE) return {TextEncoding::kUtf16Le, 2};
  if (a == 0xFE && b == 0xFF) return {TextEncoding::kUtf16Be, 2};
  if (a == '0' && b == 0) return {TextEncoding::kUtf16Le, 0};
  if (a == 0 && b == '0') return {TextEncoding::kUtf16Be, 0};
  return {};
}

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

char* PutUtf8(std::uint32_t c, char* out) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | c >> 6);
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | c >> 12);
    *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | c >> 18);
    *out++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

bool IsHigh(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

template <bool kBigEndian>
std::uint32_t UnitAt(const char* p) {
  const auto a = static_cast<unsigned char>(p[0]), b = static_cast<unsigned char>(p[1]);
  return kBigEndian ? (a << 8 | b) : (b << 8 | a);
}

// Where a decode stands: the bytes still to decode and the room still free.
struct Cursor {
  const char* in;
  const char* in_end;
  char* out;
  char* out_end;
  std::ptrdiff_t InLeft() const { return in_end - in; }
  std::ptrdiff_t RoomLeft() const { return out_end - out; }
};

#if defined(__SSE2__)
// Eight units as they are in memory, their ASCII bytes moved low.
template <bool kBigEndian>
__m128i Ascii(__m128i units) {
  return kBigEndian ? _mm_srli_epi16(units, 8) : units;
}

// Copies the ASCII units from the cursor on as bytes, sixty-four or
// sixteen at a time, up to the first unit that is not ASCII; stops short of
// that near the end of the bytes or of the room, for the units one by one.
template <bool kBigEndian>
void CopyAsciiRun(Cursor& at) {
  // A unit's bits that are set only when it is not ASCII, as memory has it.
  const __m128i not_ascii = _mm_set1_epi16(static_cast<short>(kBigEndian ? 0x80FF : 0xFF80));
  const __m128i zero = _mm_setzero_si128();
  const char* in = at.in;
  char* out = at.out;
  for (std::ptrdiff_t blocks = std::min(at.InLeft() / 128, at.RoomLeft() / 64); blocks > 0; --blocks) {
    __m128i units[8];
    for (int i = 0; i < 8; ++i) units[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * i));
    const __m128i all = _mm_or_si128(_mm_or_si128(_mm_or_si128(units[0], units[1]), _mm_or_si128(units[2], units[3])),
                                     _mm_or_si128(_mm_or_si128(units[4], units[5]), _mm_or_si128(units[6], units[7])));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(all, not_ascii), zero)) != 0xFFFF) break;
    for (int i = 0; i < 4; ++i)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i),
                       _mm_packus_epi16(Ascii<kBigEndian>(units[2 * i]), Ascii<kBigEndian>(units[2 * i + 1])));
    in += 128;
    out += 64;
  }
  while (at.in_end - in >= 32 && at.out_end - out >= 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
    const __m128i ascii = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(a, not_ascii), zero),
                                          _mm_cmpeq_epi16(_mm_and_si128(b, not_ascii), zero));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(ascii));
    // The bytes past the first unit that is not ASCII are written over by what follows.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(Ascii<kBigEndian>(a), Ascii<kBigEndian>(b)));
    if (mask != 0xFFFF) {
      const int leading = std::countr_one(mask);
      in += 2 * leading;
      out += leading;
      break;
    }
    in += 32;
    out += 16;
  }
  at.in = in;
  at.out = out;
}
#else
// Copies the ASCII units from the cursor on as bytes, eight at a time, up
// to the first unit that is not ASCII; stops short of that near the end of
// the bytes or of the room, for the units one by one.
template <bool kBigEndian>
void CopyAsciiRun(Cursor& at) {
  // A unit's bits that are set only when it is not ASCII, in four units as
  // the host reads them from memory.
  constexpr bool kHostOrder = kBigEndian == (std::endian::native == std::endian::big);
  constexpr std::uint64_t kNotAscii = kHostOrder ? 0xFF80FF80FF80FF80 : 0x80FF80FF80FF80FF;
  constexpr int kAsciiByte = kBigEndian ? 1 : 0;  // of a unit's two
  const char* in = at.in;
  char* out = at.out;
  while (at.in_end - in >= 16 && at.out_end - out >= 8) {
    std::uint64_t first = 0, second = 0;
    std::memcpy(&first, in, 8);
    std::memcpy(&second, in + 8, 8);
    if (((first | second) & kNotAscii) != 0) {
      for (; UnitAt<kBigEndian>(in) < 0x80; in += 2) *out++ = in[kAsciiByte];
      break;
    }
    for (int i = 0; i < 8; ++i) out[i] = in[2 * i + kAsciiByte];
    in += 16;
    out += 8;
  }
  at.in = in;
  at.out = out;
}
#endif

}  // namespace

char* Utf16Decoder::Put(std::uint32_t unit, char* out) {
  if (high_ != 0) {
    if (IsLow(unit)) {
      const std::uint32_t c = 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00);
      high_ = 0;
      return PutUtf8(c, out);
    }
    high_ = 0;
    out = PutUtf8(kReplacement, out);
  }
  if (IsHigh(unit)) {
    high_ = unit;
    return out;
  }
  return PutUtf8(IsLow(unit) ? kReplacement : unit, out);
}

Utf16Decoder::Step Utf16Decoder::Decode(const char* in, std::size_t n, char* out, std::size_t room) {
  return big_endian_ ? DecodeIn<true>(in, n, out, room) : DecodeIn<false>(in, n, out, room);
}

template <bool kBigEndian>
Utf16Decoder::Step Utf16Decoder::DecodeIn(const char* in, std::size_t n, char* out, std::size_t room) {
  constexpr auto kUnitRoom = static_cast<std::ptrdiff_t>(kMinRoom);
  Cursor at{in, in + n, out, out + room};
  if (odd_byte_held_ && at.InLeft() > 0) {
    if (at.RoomLeft() < kUnitRoom) return {};
    const char unit[2] = {odd_byte_, *at.in++};
    odd_byte_held_ = false;
    at.out = Put(UnitAt<kBigEndian>(unit), at.out);
  }
  while (at.InLeft() >= 2 && at.RoomLeft() >= kUnitRoom) {
    // Most of an extract is ASCII: many units at a time while they are.
    if (high_ == 0) CopyAsciiRun<kBigEndian>(at);
    // Then one by one: the units that are not ASCII, up to one that is, or
    // the few a run leaves near the end.
    while (at.InLeft() >= 2 && at.RoomLeft() >= kUnitRoom) {
      const std::uint32_t unit = UnitAt<kBigEndian>(at.in);
      at.in += 2;
      at.out = Put(unit, at.out);
      if (unit < 0x80) break;
    }
  }
  if (at.InLeft() == 1) {
    odd_byte_ = *at.in++;
    odd_byte_held_ = true;
  }
  return {static_cast<std::size_t>(at.in - in), static_cast<std::size_t>(at.out - out)};
}

std::size_t Utf16Decoder::Finish(char* out) {
  char* const start = out;
  if (high_ != 0) {
    high_ = 0;
    out = PutUtf8(kReplacement, out);
  }
  if (odd_byte_held_) {
    odd_byte_held_ = false;
    out = PutUtf8(kReplacement, out);
  }
  return static_cast<std::size_t>(out - start);
}

}  // namespace talmo
