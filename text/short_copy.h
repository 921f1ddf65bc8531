#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Copies and blank fills of the short texts records are made of (at most a
// few hundred bytes), done inline with overlapping fixed-size moves: a
// library call costs more than the copy itself at these lengths.
namespace talmo {

namespace short_copy_detail {
template <typename Word>
inline void Move(char* to, const char* from) {
  Word word;
  std::memcpy(&word, from, sizeof word);
  std::memcpy(to, &word, sizeof word);
}
}  // namespace short_copy_detail

// Copies n bytes, reading and writing nothing outside either range.
[[gnu::always_inline]] inline void CopyShort(char* to, const char* from, std::size_t n) {
  using short_copy_detail::Move;
  if (n >= 16) {
#if defined(__SSE2__)
    auto move16 = [&](std::size_t at) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)));
    };
    for (std::size_t at = 0; at + 16 < n; at += 16) move16(at);
    move16(n - 16);
#else
    std::memcpy(to, from, n);
#endif
  } else if (n >= 8) {
    Move<std::uint64_t>(to, from);
    Move<std::uint64_t>(to + n - 8, from + n - 8);
  } else if (n >= 4) {
    Move<std::uint32_t>(to, from);
    Move<std::uint32_t>(to + n - 4, from + n - 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// Copies n bytes from a text that can be read 16 bytes from its start
// whatever n is (a text with room after it): a text of 16 bytes or less is
// one move of 16, with no test of its length. Writes max(n, 16) bytes at
// `to`, the ones past n being whatever followed the text; the caller's
// buffer has that room and writes over them next. Reads nothing before
// `from` nor past max(n, 16) bytes after it.
[[gnu::always_inline]] inline void CopyFromRoom(char* to, const char* from, std::size_t n) {
  std::memcpy(to, from, 16);
  if (n > 16) {
    for (std::size_t at = 16; at + 16 < n; at += 16) std::memcpy(to + at, from + at, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  }
}

// `text` cut or padded with blanks to `width` at `to`, the text read as
// CopyFromRoom reads it. May write up to 16 bytes past the width, which the
// caller's buffer has room for and writes over next.
[[gnu::always_inline]] inline void CopyFittedFromRoom(char* to, const char* text, std::size_t size, std::size_t width) {
  static constexpr char kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  const std::size_t used = size < width ? size : width;
  CopyFromRoom(to, text, used);
  // Blanks from the text's end: one move covers a field of up to 16.
  char* const blanks = to + used;
  const std::size_t pad = width - used;
  std::memcpy(blanks, kBlanks, 16);
  for (std::size_t at = 16; at < pad; at += 16) std::memcpy(blanks + at, kBlanks, 16);
}

// Writes n blanks from `to`, and may write blanks up to 15 bytes past them:
// the caller's buffer has that room and writes over them next.
inline void FillBlanksOver(char* to, std::size_t n) {
#if defined(__SSE2__)
  const __m128i blanks = _mm_set1_epi8(' ');
  for (std::size_t at = 0; at < n; at += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), blanks);
#else
  std::memset(to, ' ', n);
#endif
}

}  // namespace talmo
