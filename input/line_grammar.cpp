#include "input/line_grammar.h"

#include <cstdint>
#include <cstring>

#include "text/short_copy.h"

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

}  // namespace

NameParts SplitName(std::string_view name) {
  // The library search straight, and the parts cut without the range checks
  // of substr: the positions are in range by construction.
  NameParts parts;
  const char* const text = name.data();
  const std::size_t n = name.size();
  const void* slash = n == 0 ? nullptr : std::memchr(text, '/', n);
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

DateParts SplitDate(std::string_view date, DayMonthRoom& room) {
  std::string_view year;
  std::string_view day_month;
  if (date.size() >= 4 && static_cast<unsigned char>(date[0]) > 32 && IsDigitYear(date.data() + date.size() - 4)) {
    // The common date: nothing to trim at either end, and a year of four
    // digits, which reads as itself. Only the day and month's end is
    // trimmed: it starts with the date's first character.
    std::size_t end = date.size() - 4;
    year = date.substr(end);
    while (end > 0 && static_cast<unsigned char>(date[end - 1]) <= 32) --end;
    day_month = date.substr(0, end);
  } else {
    std::string_view s = TrimControls(date);
    if (s.size() < 4) return {};
    year = s.substr(s.size() - 4);
    if (!ReadsAsYear(year.data())) return {};
    day_month = TrimControls(s.substr(0, s.size() - 4));
    year = TrimControls(year);
  }
  if (day_month.size() < 6) {
    // Blanks on the left, then the characters: six at most, moved inline.
    const std::size_t pad = room.size() - day_month.size();
    std::memcpy(room.data(), "      ", room.size());
    CopyShort(room.data() + pad, day_month.data(), day_month.size());
    day_month = std::string_view(room.data(), room.size());
  }
  return {year, day_month};
}

}  // namespace talmo
