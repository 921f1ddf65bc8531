#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Finding line ends 64 bytes at a time, so that finding one does not wait
// for the end of the line before it. A line ends at CR, at LF, or at a
// CR LF or LF CR pair; the pair is one line end, taken from the left (so
// CR LF CR LF is two line ends, and CR CR or LF LF is two as well, with an
// empty line between).
namespace talmo {

inline constexpr std::size_t kLineEndScanBytes = 64;

inline bool IsLineEndByte(char c) { return c == '\r' || c == '\n'; }

// The byte that makes a pair with line end byte `c` (LF for CR, CR for LF).
inline char PairedLineEndByte(char c) { return static_cast<char>(c ^ ('\r' ^ '\n')); }

// True when the line end byte at `p` and the byte after it are a pair. The
// two bytes are compared as one 16-bit word, CR LF first: the most common
// line end costs one compare, as the CR LF test alone did.
inline bool IsLineEndPair(const char* p) {
  std::uint16_t two;
  std::memcpy(&two, p, sizeof two);
  constexpr std::uint16_t kCrLf = '\r' | '\n' << 8, kLfCr = '\n' | '\r' << 8;  // in either byte order
  return two == kCrLf || two == kLfCr;
}

// Bit i set when byte i of the 64 from `p` is a CR or an LF (all 64 must be
// readable).
inline std::uint64_t LineEndBits(const char* p) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  auto bits = [&](std::size_t at) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf));
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(ends)));
  };
  return bits(0) | bits(16) << 16 | bits(32) << 32 | bits(48) << 48;
#else
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < kLineEndScanBytes; ++i) bits |= static_cast<std::uint64_t>(IsLineEndByte(p[i])) << i;
  return bits;
#endif
}

// The first CR or LF of the `n` bytes from `p`, or null.
inline const char* FindLineEnd(const char* p, std::size_t n) {
  for (const char* const end = p + n; p != end; ++p)
    if (IsLineEndByte(*p)) return p;
  return nullptr;
}

// The last CR or LF of the `n` bytes from `p`, or null.
inline const char* FindLastLineEnd(const char* p, std::size_t n) {
  for (const char* at = p + n; at != p;)
    if (IsLineEndByte(*--at)) return at;
  return nullptr;
}

}  // namespace talmo
