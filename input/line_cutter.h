#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/character_set.h"
#include "text/text_services.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// How the input's bytes are cut into lines, for every reader of them (the
// input channel, and whoever reads the file in larger pieces). A line ends at
// CR, at LF, or at a CR LF or LF CR pair; the pair is one line end, taken
// from the left (so CR LF CR LF is two line ends, and CR CR or LF LF is two
// as well, with an empty line between). A line yields at most kMaxText
// characters: the rest of a longer line, up to its line end, is skipped,
// and the line is counted as cut (LongLineCut).
// Character 26 ends the input. Line ends are found 64 bytes at a time, so
// that finding one does not wait for the end of the line before it.
namespace talmo {

inline constexpr std::size_t kLineEndScanBytes = 64;
inline constexpr char kEndOfFile = 26;

inline bool IsLineEndByte(char c) { return c == '\r' || c == '\n'; }

// The byte that makes a pair with line end byte `c` (LF for CR, CR for LF).
inline char PairedLineEndByte(char c) { return static_cast<char>(c ^ ('\r' ^ '\n')); }

// True when the line end byte at `p` and the byte after it are a pair. The
// two bytes are compared as one 16-bit word, CR LF first: the most common
// line end costs one compare.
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
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf));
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

// How many of the `n` bytes from `p` come before the input's end: all of
// them, or those before a character 26.
inline std::size_t BeforeEndOfFile(const char* p, std::size_t n) {
  const void* eof = std::memchr(p, kEndOfFile, n);
  return eof == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(eof) - p);
}

// How a line longer than kMaxText characters is cut, with a count of the
// lines cut. The classic outputs keep its first kMaxText bytes as they are;
// the Unicode outputs end it before a character of their set that does not
// fit whole (WholeCharacterBytes), so that no value ends in half a
// character. Only a line that is cut comes here.
struct LongLineCut {
  bool whole_characters = false;
  CharacterSet set = CharacterSet::kUndeclared;
  std::int64_t lines_cut = 0;

  // The length kept of `line`, which is longer than kMaxText.
  [[gnu::noinline, gnu::cold]] std::size_t Cut(const char* line) {
    ++lines_cut;
    return whole_characters ? WholeCharacterBytes({line, kMaxText}, set) : kMaxText;
  }
};

// Cuts lines out of bytes in memory, 64 at a time. It holds where the next
// line starts (pos), the 64 bytes that start lies in (scan, a multiple of
// 64) and the line ends at or after pos among them that may be taken
// (bits). The state is three plain values, read once and written once for
// each line.
struct LineCutter {
  // Points the cutter at a line start, taking those line ends of its 64
  // bytes that `usable` lets through.
  void Aim(const char* bytes, std::size_t at, std::uint64_t usable = ~std::uint64_t{0}) {
    pos = at;
    scan = at & ~(kLineEndScanBytes - 1);
    bits = LineEndBits(bytes + scan) & (~std::uint64_t{0} << (at - scan)) & usable;
  }

  // The next line. Where no usable line end is left among the current 64
  // bytes, the next 64 are scanned, unless `past_limit(scan)` says the
  // bytes from `scan` must not be scanned: then `beyond(pos, scan)` cuts
  // the line (and keeps the state).
  template <typename PastLimit, typename Beyond>
  [[gnu::always_inline]] std::string_view Cut(const char* bytes, PastLimit past_limit, Beyond beyond) {
    const std::size_t start = pos;
    const std::uint64_t here = bits;
    if (here != 0) return EndAt(bytes, start, scan, here, false);
    // The line end is in later bytes: the line may be longer than kMaxText.
    std::size_t next = scan;
    std::uint64_t later;
    do {
      next += kLineEndScanBytes;
      if (past_limit(next)) return beyond(start, next);
      // The second byte of a pair may be the first of these 64, already taken.
      later = LineEndBits(bytes + next) & ~std::uint64_t{start > next};
    } while (later == 0);
    scan = next;
    return EndAt(bytes, start, next, later, true);
  }

  // The line from `start` to the first line end of `ends` (the usable line
  // ends of the 64 bytes at `at_scan`); the byte after that line end must
  // be readable. Only a line whose end lies in later bytes than its start
  // (`may_be_long`) can be longer than kMaxText.
  [[gnu::always_inline]] std::string_view EndAt(const char* bytes, std::size_t start, std::size_t at_scan,
                                                std::uint64_t ends, bool may_be_long) {
    // Zero-extended: the count is never negative.
    const std::size_t at = at_scan + static_cast<unsigned>(std::countr_zero(ends));
    ends &= ends - 1;
    std::size_t length = at - start;
    if (may_be_long && length > kMaxText) length = long_lines.Cut(bytes + start);  // the rest is skipped
    if (IsLineEndPair(bytes + at)) {
      pos = at + 2;
      // Its bit, when it is among these 64: when it is not (past them, or
      // not usable), no later one is either.
      ends &= ends - 1;
    } else {
      pos = at + 1;
    }
    bits = ends;
    return {bytes + start, length};
  }

  std::size_t pos = 0;
  std::size_t scan = 0;
  std::uint64_t bits = 0;
  LongLineCut long_lines;  // touched only by a line longer than kMaxText
};

}  // namespace talmo
