#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The level-numbered tag-line grammar of index extracts ("1 NAME John
// /Smith/", "2 DATE 12 MAR 1850"), cut by fixed character positions and
// exact, case-sensitive comparison. Nothing here fails: input of any other
// shape gives the neutral result (level 0, empty texts, a blank letter).
namespace talmo {

struct IndexLine {
  int Level = 0;          // first character as a digit, 0 when it is none
  std::string_view Rest;  // the line from its third character on
};

[[gnu::always_inline]] inline IndexLine SplitLine(std::string_view line) {
  IndexLine result;
  if (!line.empty()) {
    // One unsigned comparison tells a digit.
    const unsigned digit = static_cast<unsigned char>(line[0]) - unsigned{'0'};
    if (digit <= 9) result.Level = static_cast<int>(digit);
  }
  if (line.size() > 2) result.Rest = line.substr(2);
  return result;
}

// The first four characters of a line's rest (fewer when it is shorter).
inline std::string_view TagOf(std::string_view rest) { return rest.substr(0, 4); }
// A tag (up to four characters) and its length as one number, so that the
// converters compare and switch on tags with one load: TagKeyOf(rest) ==
// TagKey("NAME") exactly when TagOf(rest) == "NAME".
constexpr std::uint64_t TagKey(std::string_view tag) {
  std::uint64_t key = static_cast<std::uint64_t>(tag.size()) << 32;
  for (std::size_t i = 0; i < tag.size() && i < 4; ++i)
    key |= static_cast<std::uint64_t>(static_cast<unsigned char>(tag[i])) << (8 * i);
  return key;
}
[[gnu::always_inline]] inline std::uint64_t TagKeyOf(std::string_view rest) {
  if constexpr (std::endian::native == std::endian::little) {
    if (rest.size() >= 4) {
      std::uint32_t chars;
      std::memcpy(&chars, rest.data(), sizeof chars);
      return chars | std::uint64_t{4} << 32;
    }
  }
  return TagKey(TagOf(rest));
}

// The value of a four-letter tag: the rest from its sixth character.
[[gnu::always_inline]] inline std::string_view ValueOf(std::string_view rest) {
  return rest.size() > 5 ? rest.substr(5) : std::string_view{};
}
// The text of a NAME line: the rest from its fifth character, with the blank.
[[gnu::always_inline]] inline std::string_view NameTextOf(std::string_view rest) {
  return rest.size() > 4 ? rest.substr(4) : std::string_view{};
}

// 'H', 'I', 'F', 'E' for a level-0 rest ending in HEAD, INDI, FAM, TRLR; else ' '.
// Read at every level-0 line: its last three characters are compared as one
// number, inline.
[[gnu::always_inline]] inline char RecordLetter(std::string_view rest) {
  if (rest.size() < 3) return ' ';
  const auto at = [&rest](std::size_t back) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(rest[rest.size() - back]));
  };
  constexpr auto key = [](const char(&end)[4]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(end[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(end[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(end[2])) << 16;
  };
  switch (at(3) | at(2) << 8 | at(1) << 16) {
    case key("EAD"): return 'H';
    case key("NDI"): return 'I';
    case key("FAM"): return 'F';
    case key("RLR"): return 'E';
    default: return ' ';
  }
}

// 'M' or 'F' for a SEX line whose value is exactly that letter; else ' '
// (the fourth character is not looked at). Inline: asked at every SEX line.
inline char SexValue(std::string_view rest) {
  if (rest.size() != 5 || rest[0] != 'S' || rest[1] != 'E' || rest[2] != 'X') return ' ';
  const char value = rest[4];
  return value == 'M' || value == 'F' ? value : ' ';
}

struct NameParts {
  std::string_view given;    // as written, normally with the blank before "/"
  std::string_view surname;  // between the slashes
};
// `name` begins with the blank that follows the tag.
NameParts SplitName(std::string_view name);

struct DateParts {
  std::string_view year;
  // at least 6 characters: shorter ones are padded with blanks on the left
  std::string_view day_month;
};
// Where a day and month shorter than six characters is padded.
using DayMonthRoom = std::array<char, 6>;
// Splits a date into its last four characters (the year, when they read as
// a non-zero number) and the rest; a dual year at the end ("11 FEB 1731/32")
// is the year whole. The parts point into `date` or `room`.
DateParts SplitDate(std::string_view date, DayMonthRoom& room);

}  // namespace talmo
