#include "input/utf16_decoder.h"

#include <algorithm>
#include <cstddef>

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

#if defined(__SSE2__)
// Eight units as they are in memory, their ASCII bytes moved low.
template <bool kBigEndian>
__m128i Ascii(__m128i units) {
  return kBigEndian ? _mm_srli_epi16(units, 8) : units;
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

std::size_t Utf16Decoder::Decode(const char* in, std::size_t n, char* out) {
  return big_endian_ ? DecodeIn<true>(in, n, out) : DecodeIn<false>(in, n, out);
}

template <bool kBigEndian>
std::size_t Utf16Decoder::DecodeIn(const char* in, std::size_t n, char* out) {
  char* const start = out;
  const char* const end = in + n;
  if (odd_byte_held_ && in != end) {
    const char unit[2] = {odd_byte_, *in++};
    odd_byte_held_ = false;
    out = Put(UnitAt<kBigEndian>(unit), out);
  }
  while (end - in >= 2) {
#if defined(__SSE2__)
    // Most of an extract is ASCII: sixteen units at a time while they are.
    if (high_ == 0) {
      const __m128i not_ascii = _mm_set1_epi16(static_cast<short>(kBigEndian ? 0x80FF : 0xFF80));
      while (end - in >= 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
        const __m128i bits = _mm_and_si128(_mm_or_si128(low, high), not_ascii);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(bits, _mm_setzero_si128())) != 0xFFFF) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_packus_epi16(Ascii<kBigEndian>(low), Ascii<kBigEndian>(high)));
        in += 32;
        out += 16;
      }
      if (end - in < 2) break;
    }
#endif
    // One by one: the sixteen units that were not all ASCII, or the last few.
    const char* const stop = in + (std::min<std::ptrdiff_t>(end - in, 32) & ~std::ptrdiff_t{1});
    for (; in != stop; in += 2) out = Put(UnitAt<kBigEndian>(in), out);
  }
  if (in != end) {
    odd_byte_ = *in;
    odd_byte_held_ = true;
  }
  return static_cast<std::size_t>(out - start);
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
