#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The shapes nearly every extract's dates take, read inline where a writer
// puts an ISO date (iso_date.h): what the full reading gives them, with
// their words read as words of four bytes.
namespace talmo::iso_date_detail {

[[gnu::always_inline]] inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True when each of the four bytes is a digit: a byte below '0' sets its
// high bit less 30 hex, one above '9' plus 46 hex, one of 80 hex or more
// its own (a borrow or carry into the next byte comes only from a byte
// that fails already).
[[gnu::always_inline]] inline bool FourDigits(std::uint32_t word) {
  return ((word - 0x30303030u) | (word + 0x46464646u) | word) & 0x80808080u ? false : true;
}

// A month's three letters in lower case as a little-endian word, by a hash
// that gives each its own slot of 16: (word * 67E4 hex) >> 28.
struct MonthSlot {
  std::uint32_t letters;
  char digits[2];
};
constexpr std::uint32_t Letters(const char (&name)[4]) {
  return static_cast<std::uint32_t>(name[0]) | static_cast<std::uint32_t>(name[1]) << 8 |
         static_cast<std::uint32_t>(name[2]) << 16;
}
inline constexpr std::uint32_t kMonthHash = 0x67E4;
inline constexpr std::array<MonthSlot, 16> kMonthSlots = [] {
  constexpr const char kNames[12][4] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
  std::array<MonthSlot, 16> slots{};
  for (int m = 0; m < 12; ++m) {
    const std::uint32_t letters = Letters(kNames[m]);
    MonthSlot& slot = slots[(letters * kMonthHash) >> 28];
    slot.letters = letters;
    slot.digits[0] = static_cast<char>('0' + (m + 1) / 10);
    slot.digits[1] = static_cast<char>('0' + (m + 1) % 10);
  }
  return slots;
}();

// True for the three letters of ABT, BEF, AFT, EST or CAL made lower case
// as a word.
inline bool IsQualifier(std::uint32_t letters) {
  for (const std::uint32_t qualifier : {Letters("abt"), Letters("bef"), Letters("aft"), Letters("est"), Letters("cal")})
    if (letters == qualifier) return true;
  return false;
}

// The shapes nearly every extract's dates take, "12 MAR 1850", "2 MAR 1850",
// "MAR 1850" and "1850" with single blanks (and "ABT 1850", a qualifier
// before the year, unless `after_qualifier`), in any case, read without
// cutting them into words, their digits copied as they stand: the ISO text
// into `text` and its size answered; 0 for any other text, which the full
// reading takes.
[[gnu::always_inline]] inline std::size_t PutCommonShape(std::string_view date, char* text, bool after_qualifier) {
  const std::size_t n = date.size();
  if (n < 4 || n > 11) return 0;
  const char* const end = date.data() + n;
  std::uint32_t year;
  std::memcpy(&year, end - 4, 4);
  if (!FourDigits(year) || year == 0x30303030u) return 0;
  std::memcpy(text, &year, 4);
  if (n == 4) return 4;
  if (n < 8) return 0;
  std::uint32_t month;
  std::memcpy(&month, end - 8, 4);
  if (month >> 24 != ' ') return 0;
  // Upper and lower case letters alike: no other byte becomes a letter.
  month = (month | 0x202020u) & 0xFFFFFFu;
  const MonthSlot& slot = kMonthSlots[(month * kMonthHash) >> 28];
  if (slot.letters != month) {
    // "ABT 1850": the year after a qualifier, read here rather than again
    // (a second qualifier is no date).
    return n == 8 && !after_qualifier && IsQualifier(month) ? 4 : 0;
  }
  text[4] = '-';
  text[5] = slot.digits[0];
  text[6] = slot.digits[1];
  if (n == 8) return 7;
  if (end[-9] != ' ') return 0;
  char tens = '0';
  char ones = date[0];
  if (n == 11) {
    tens = date[0];
    ones = date[1];
    if (!IsDigit(tens) || tens > '3') return 0;
  } else if (n != 10) {
    return 0;
  }
  if (!IsDigit(ones) || (tens == '0' && ones == '0') || (tens == '3' && ones > '1')) return 0;
  text[7] = '-';
  text[8] = tens;
  text[9] = ones;
  return 10;
}

}  // namespace talmo::iso_date_detail
