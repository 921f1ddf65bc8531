#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Finding line ends 64 bytes at a time, so that finding one does not wait
// for the end of the line before it.
namespace talmo {

inline constexpr std::size_t kCrScanBytes = 64;

// Bit i set when byte i of the 64 from `p` is a CR (all 64 must be readable).
inline std::uint64_t CrBits(const char* p) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  auto bits = [&](std::size_t at) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, cr))));
  };
  return bits(0) | bits(16) << 16 | bits(32) << 32 | bits(48) << 48;
#else
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < kCrScanBytes; ++i) bits |= static_cast<std::uint64_t>(p[i] == '\r') << i;
  return bits;
#endif
}

}  // namespace talmo
