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

// True when each of the four bytes is a digit: a byte below '0' sets its
// high bit less 30 hex, one above '9' plus 46 hex, one of 80 hex or more
// its own (a borrow or carry into the next byte comes only from a byte
// that fails already).
[[gnu::always_inline]] inline bool FourDigits(std::uint32_t word) {
  return ((word - 0x30303030u) | (word + 0x46464646u) | word) & 0x80808080u ? false : true;
}

// A month's three letters in lower case and the blank after them as a
// little-endian word, by a hash that gives each its own slot of 16:
// (word * 67E4 hex) >> 28.
struct MonthSlot {
  std::uint32_t word;
  char iso[4];  // "-MM-": the month between the year and a day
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
    const std::uint32_t word = Letters(kNames[m]) | std::uint32_t{' '} << 24;
    MonthSlot& slot = slots[(word * kMonthHash) >> 28];
    if (slot.word != 0) throw "two months share a slot";
    slot.word = word;
    slot.iso[0] = '-';
    slot.iso[1] = static_cast<char>('0' + (m + 1) / 10);
    slot.iso[2] = static_cast<char>('0' + (m + 1) % 10);
    slot.iso[3] = '-';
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
  // Four, eight, ten or eleven bytes: one look at a mask of those sizes.
  const std::size_t n = date.size();
  constexpr unsigned kSizes = 1u << 4 | 1u << 8 | 1u << 10 | 1u << 11;
  if (n > 11 || (kSizes >> n & 1u) == 0) return 0;
  const char* const end = date.data() + n;
  std::uint32_t year;
  std::memcpy(&year, end - 4, 4);
  if (!FourDigits(year) || year == 0x30303030u) return 0;
  std::memcpy(text, &year, 4);
  if (n == 4) return 4;
  std::uint32_t month;
  std::memcpy(&month, end - 8, 4);
  // Upper and lower case letters alike: no other byte becomes a letter,
  // and the blank after them is compared with them.
  month |= 0x202020u;
  const MonthSlot& slot = kMonthSlots[(month * kMonthHash) >> 28];
  if (slot.word != month) {
    // "ABT 1850": the year after a qualifier, read here rather than again
    // (a second qualifier is no date).
    return n == 8 && !after_qualifier && month >> 24 == ' ' && IsQualifier(month & 0xFFFFFFu) ? 4 : 0;
  }
  // The month and the hyphen before a day as one word: `text` has room
  // for all ten bytes.
  std::memcpy(text + 4, slot.iso, 4);
  if (n == 8) return 7;
  if (end[-9] != ' ') return 0;
  // "2 MAR 1850" or "12 MAR 1850": a day from 1 to 31.
  const unsigned ones = static_cast<unsigned>(static_cast<unsigned char>(end[-10])) - unsigned{'0'};
  const unsigned tens = n == 11 ? static_cast<unsigned>(static_cast<unsigned char>(date[0])) - unsigned{'0'} : 0;
  if (ones > 9 || tens > 3 || tens * 10 + ones - 1 > 30) return 0;
  text[8] = static_cast<char>('0' + tens);
  text[9] = static_cast<char>('0' + ones);
  return 10;
}

}  // namespace talmo::iso_date_detail
