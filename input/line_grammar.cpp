#include "input/line_grammar.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "text/short_copy.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talmo {

namespace {

std::string_view TrimControls(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
  return s;
}

// True when the four characters of a year read as a non-zero number the way
// the ordinary decimal conversion reads them: leading blanks, an optional
// sign, then digits only (anything else reads as 0).
bool ReadsAsYear(const char* year) {
  int i = 0;
  while (i < 4 && year[i] == ' ') ++i;
  if (i < 4 && (year[i] == '+' || year[i] == '-')) ++i;
  if (i == 4) return false;
  bool non_zero = false;
  for (; i < 4; ++i) {
    const unsigned digit = static_cast<unsigned char>(year[i]) - unsigned{'0'};
    if (digit > 9) return false;
    non_zero |= digit != 0;
  }
  return non_zero;
}

// True when the four characters are digits, not all zero: checked as one
// word (a digit's high half is 3, and adding 6 to its low half keeps it so).
bool IsDigitYear(const char* year) {
  std::uint32_t four;
  std::memcpy(&four, year, sizeof four);
  constexpr std::uint32_t kHigh = 0xF0F0F0F0, kThrees = 0x30303030, kSixes = 0x06060606;
  return (four & kHigh) == kThrees && ((four + kSixes) & kHigh) == kThrees && four != kThrees;
}

#if defined(__SSE2__)
// Bit i set when byte i of the 16 is a slash.
inline std::uint64_t SlashBits(__m128i bytes) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('/'))));
}
inline __m128i Load16(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
#endif

// Bit i set when byte i of the `n` bytes (64 at most) at `text` is a slash.
// From four bytes on, the bytes are looked at together, with loads that
// overlap rather than reach past the end: a name costs a few instructions,
// not a library call for each slash.
std::uint64_t SlashMask(const char* text, std::size_t n) {
#if defined(__SSE2__)
  if (n >= 16) {
    std::uint64_t bits = 0;
    for (std::size_t at = 0; at + 16 < n; at += 16) bits |= SlashBits(Load16(text + at)) << at;
    return bits | SlashBits(Load16(text + n - 16)) << (n - 16);
  }
  if (n >= 4) {
    // The first and the last 8 (or 4) bytes side by side.
    const std::size_t half = n >= 8 ? 8 : 4;
    std::uint64_t first = 0, last = 0;
    std::memcpy(&first, text, half);
    std::memcpy(&last, text + n - half, half);
    const __m128i both = half == 8 ? _mm_set_epi64x(static_cast<long long>(last), static_cast<long long>(first))
                                   : _mm_cvtsi64_si128(static_cast<long long>(first | last << 32));
    const std::uint64_t bits = SlashBits(both);
    const std::uint64_t low = (std::uint64_t{1} << half) - 1;
    return (bits & low) | (bits >> half & low) << (n - half);
  }
#endif
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < n; ++i) bits |= std::uint64_t{text[i] == '/'} << i;
  return bits;
}

// The parts of a name longer than 64 characters, with the library search:
// kept out of SplitName, which then needs no registers saved.
[[gnu::noinline]] NameParts SplitLongName(const char* text, std::size_t n) {
  NameParts parts;
  const void* slash = std::memchr(text, '/', n);
  if (slash == nullptr) return parts;
  const std::size_t first = static_cast<std::size_t>(static_cast<const char*>(slash) - text);
  if (first > 0) parts.given = std::string_view(text + 1, first - 1);
  const std::size_t after = first + 1;
  slash = after == n ? nullptr : std::memchr(text + after, '/', n - after);
  if (slash == nullptr) return parts;
  const std::size_t second = static_cast<std::size_t>(static_cast<const char*>(slash) - text);
  parts.surname = std::string_view(text + after, second - after);
  return parts;
}

}  // namespace

NameParts SplitName(std::string_view name) {
  // The parts cut without the range checks of substr: the positions are in
  // range by construction.
  const char* const text = name.data();
  const std::size_t n = name.size();
  if (n > 64) return SplitLongName(text, n);
  std::uint64_t slashes = SlashMask(text, n);
  NameParts parts;
  if (slashes == 0) return parts;
  const std::size_t first = static_cast<unsigned>(std::countr_zero(slashes));
  if (first > 0) parts.given = std::string_view(text + 1, first - 1);
  slashes &= slashes - 1;
  if (slashes == 0) return parts;
  const std::size_t second = static_cast<unsigned>(std::countr_zero(slashes));
  parts.surname = std::string_view(text + first + 1, second - first - 1);
  return parts;
}

namespace {

// A day and month shorter than six characters, padded with blanks on the
// left in `room`: six at most, moved inline.
[[gnu::always_inline]] inline std::string_view PaddedDayMonth(std::string_view day_month, DayMonthRoom& room) {
  if (day_month.size() >= 6) return day_month;
  const std::size_t pad = room.size() - day_month.size();
  std::memcpy(room.data(), "      ", room.size());
  CopyShort(room.data() + pad, day_month.data(), day_month.size());
  return std::string_view(room.data(), room.size());
}

// The length of the dual year that ends `s` ("1731/32", "1731/2": how a
// date from 1 January to 24 March was written before 1752, the old and the
// new year): four digits, not all zero, a slash and one or two digits.
// 0 when `s` ends otherwise.
std::size_t DualYearLength(std::string_view s) {
  const auto digit = [](char c) { return static_cast<unsigned char>(c) - unsigned{'0'} <= 9; };
  for (const std::size_t after_slash : {std::size_t{2}, std::size_t{1}}) {
    const std::size_t length = 5 + after_slash;
    if (s.size() < length) continue;
    const char* const year = s.data() + s.size() - length;
    if (year[4] == '/' && digit(year[5]) && digit(year[length - 1]) && IsDigitYear(year)) return length;
  }
  return 0;
}

// Any other date than the common one: trimmed at both ends, and its year
// read as the decimal conversion reads it, or as a dual year. Kept out of
// SplitDate, which then saves fewer registers.
[[gnu::noinline]] DateParts SplitTrimmedDate(std::string_view date, DayMonthRoom& room) {
  std::string_view s = TrimControls(date);
  if (s.size() < 4) return {};
  std::size_t year_size = 4;
  if (!ReadsAsYear(s.data() + s.size() - 4)) {
    // A dual year is kept whole: its last four characters read as no year.
    year_size = DualYearLength(s);
    if (year_size == 0) return {};
  }
  // Cut without substr's range check, which calls out: year_size <= s.size().
  const std::size_t cut = s.size() - year_size;
  const std::string_view day_month = TrimControls(std::string_view(s.data(), cut));
  return {TrimControls(std::string_view(s.data() + cut, year_size)), PaddedDayMonth(day_month, room)};
}

}  // namespace

DateParts SplitDate(std::string_view date, DayMonthRoom& room) {
  if (date.size() < 4 || static_cast<unsigned char>(date[0]) <= 32 || !IsDigitYear(date.data() + date.size() - 4))
    return SplitTrimmedDate(date, room);
  // The common date: nothing to trim at either end, and a year of four
  // digits, which reads as itself. Only the day and month's end is trimmed:
  // it starts with the date's first character.
  std::size_t end = date.size() - 4;
  const std::string_view year(date.data() + end, 4);
  while (end > 0 && static_cast<unsigned char>(date[end - 1]) <= 32) --end;
  return {year, PaddedDayMonth(std::string_view(date.data(), end), room)};
}

}  // namespace talmo
