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
// input channel, the chunk reader and the threads that cut the chunks'
// lines); the rules are written here and nowhere else. A line ends at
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

// Cuts lines out of a window of bytes in memory, 64 at a time. The owner
// of the window says how far its line ends may be taken the fast way (the
// usable end: a line end before it, with the byte after it readable); a
// line whose end is not found before it goes the careful way
// (CutCarefully), which its owner calls when the window holds enough of the
// line or all that is left of the input. The cutter holds where the next
// line starts, the 64 bytes that start lies in (a multiple of 64) and the
// usable line ends at or after the start among them: three plain values,
// read once and written once for each line.
class LineCutter {
 public:
  // Bytes enough of a line longer than kMaxText to cut it as the whole
  // line would be, and to tell it was longer.
  static constexpr std::size_t kLongLineKept = kMaxText + 1;
  // The bytes from a line start that CutCarefully wants in the window,
  // unless the input ends sooner.
  static constexpr std::size_t kCarefulBytes = kMaxText + 2;

  // Points the cutter at a line start, taking the line ends of its 64
  // bytes that lie before `usable_end`.
  void Aim(const char* bytes, std::size_t at, std::size_t usable_end) {
    pos_ = at;
    scan_ = at & ~(kLineEndScanBytes - 1);
    bits_ = LineEndBits(bytes + scan_) & (~std::uint64_t{0} << (at - scan_)) & Below(usable_end, scan_);
  }
  // Puts the next line start at `at` without looking at the bytes, for a
  // careful line or a raw read after it: Aim before the next Cut.
  void Place(std::size_t at) { pos_ = at; }
  std::size_t Pos() const { return pos_; }

  // The next line. Where no usable line end is left among the current 64
  // bytes, the next 64 are scanned, up to `usable_end()`; where none is
  // found there, `careful(start)` cuts the line (the window's end, or a
  // last line without a line end), and the cutter is aimed again. The usable
  // end is asked only then: the common line, whose end is among the 64
  // bytes already scanned, costs no look at the window's end.
  template <typename UsableEnd, typename Careful>
  [[gnu::always_inline]] std::string_view Cut(const char* bytes, UsableEnd usable_end, Careful careful) {
    const std::size_t start = pos_;
    const std::uint64_t here = bits_;
    if (here != 0) return EndAt(bytes, start, scan_, here, false);
    // The line end is in later bytes: the line may be longer than kMaxText.
    std::size_t next = scan_;
    std::uint64_t later;
    do {
      next += kLineEndScanBytes;
      if (const std::size_t end = usable_end(); next + kLineEndScanBytes > end)
        return NearUsableEnd(bytes, start, next, end, careful);
      // The second byte of a pair may be the first of these 64, already taken.
      later = LineEndBits(bytes + next) & ~std::uint64_t{start > next};
    } while (later == 0);
    scan_ = next;
    return EndAt(bytes, start, next, later, true);
  }

  // The line from the line start in the window's bytes up to `end`, found
  // byte by byte; the window holds kCarefulBytes from the line start, or
  // the input ends at `end` (`ended`). Of a line longer than kMaxText, the
  // rest is left for SkipRest. Aim before the next Cut.
  std::string_view CutCarefully(const char* bytes, std::size_t end, bool ended) {
    const std::size_t start = pos_;
    const std::size_t left = end - start;
    const char* const line = bytes + start;
    if (const char* found = FindLineEnd(line, left < kLongLineKept ? left : kLongLineKept)) {
      const std::size_t at = static_cast<std::size_t>(found - bytes);
      pos_ = at + LineEndSize(bytes, at, end);
      return {line, at - start};
    }
    if (left <= kMaxText) {  // the last line, without a line end
      pos_ = end;
      return {line, left};
    }
    const std::size_t length = Kept(line, left);
    pos_ = start + kMaxText;
    SkipRest(bytes, end, ended);
    return {line, length};
  }
  // Skips the rest of a line longer than kMaxText in the window's bytes up
  // to `end`: true once the next line start is reached, or the input's end
  // (`ended`); false when more bytes are wanted after those from Pos().
  bool SkipRest(const char* bytes, std::size_t end, bool ended) {
    const char* found = FindLineEnd(bytes + pos_, end - pos_);
    if (found == nullptr) {
      pos_ = end;
      return skipped_ = ended;
    }
    const std::size_t at = static_cast<std::size_t>(found - bytes);
    if (at + 1 == end && !ended) {
      pos_ = at;  // the other byte of a pair may follow
      return skipped_ = false;
    }
    pos_ = at + LineEndSize(bytes, at, end);
    return skipped_ = true;
  }
  // False while the rest of a long line is still to be skipped.
  bool Skipped() const { return skipped_; }

  // Where the last whole line of the `size` bytes from `bytes` (from a line
  // start, more bytes may follow) ends: just after its line end, or 0 when
  // no line ends in them. A line end byte at their very end may pair with
  // the byte after it, so a lone last byte is left out; bytes that end in a
  // run of line end bytes are cut as that run pairs from its start.
  static std::size_t WholeLinesEnd(const char* bytes, std::size_t size) {
    std::size_t last = size;
    while (last > 0 && !IsLineEndByte(bytes[last - 1])) --last;
    if (last == 0) return 0;
    --last;
    if (last + 1 < size) return last + 1;  // a byte of a line follows: the run's line ends are whole
    std::size_t run = last;
    while (run > 0 && IsLineEndByte(bytes[run - 1])) --run;
    std::size_t at = run;  // the start of a line end
    for (;;) {
      const std::size_t next = at + LineEndSize(bytes, at, last + 1);
      if (next <= last) {
        at = next;
        continue;
      }
      if (next == at + 2) return next;  // the run ends in a pair
      if (at > run) return at;          // a lone last byte goes to what follows
      // The run is only that byte: the line it ends is not whole.
      return run == 0 ? 0 : WholeLinesEnd(bytes, run);
    }
  }

  // How lines longer than kMaxText are cut, with the count of those cut.
  void SetLongLines(const LongLineCut& how) { long_lines_ = how; }
  const LongLineCut& LongLines() const { return long_lines_; }
  std::int64_t LinesCut() const { return long_lines_.lines_cut; }
  void CountCuts(std::int64_t cut) { long_lines_.lines_cut += cut; }

 private:
  // The bits of the 64 bytes at `scan` for the bytes before `usable_end`.
  static std::uint64_t Below(std::size_t usable_end, std::size_t scan) {
    if (usable_end <= scan) return 0;
    const std::size_t room = usable_end - scan;
    return room >= kLineEndScanBytes ? ~std::uint64_t{0} : (std::uint64_t{1} << room) - 1;
  }
  // The bytes of the line end at `at`: two for a pair, whose second byte
  // lies before `end`.
  static std::size_t LineEndSize(const char* bytes, std::size_t at, std::size_t end) {
    return at + 1 < end && IsLineEndPair(bytes + at) ? 2 : 1;
  }
  // The length kept of `line`, `length` bytes long.
  [[gnu::always_inline]] std::size_t Kept(const char* line, std::size_t length) {
    return length > kMaxText ? long_lines_.Cut(line) : length;  // the rest is skipped
  }

  // Cut from the 64 bytes at `next` on, where they reach past the usable end.
  // `careful` is taken by value: for a reference, every line stored it.
  template <typename Careful>
  [[gnu::noinline]] std::string_view NearUsableEnd(const char* bytes, std::size_t start, std::size_t next,
                                                   std::size_t usable_end, Careful careful) {
    for (; next < usable_end; next += kLineEndScanBytes) {
      const std::uint64_t later = LineEndBits(bytes + next) & ~std::uint64_t{start > next} & Below(usable_end, next);
      if (later != 0) {
        scan_ = next;
        return EndAt(bytes, start, next, later, true);
      }
    }
    return careful(start);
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
    if (may_be_long) length = Kept(bytes + start, length);
    if (IsLineEndPair(bytes + at)) {
      pos_ = at + 2;
      // Its bit, when it is among these 64: when it is not (past them, or
      // not usable), no later one is either.
      ends &= ends - 1;
    } else {
      pos_ = at + 1;
    }
    bits_ = ends;
    return {bytes + start, length};
  }

  std::size_t pos_ = 0;
  std::size_t scan_ = 0;
  std::uint64_t bits_ = 0;
  bool skipped_ = true;
  LongLineCut long_lines_;  // touched only by a line longer than kMaxText
};

}  // namespace talmo
