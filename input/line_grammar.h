#pragma once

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

inline IndexLine SplitLine(std::string_view line) {
  IndexLine result;
  if (!line.empty() && line[0] >= '0' && line[0] <= '9') result.Level = line[0] - '0';
  if (line.size() > 2) result.Rest = line.substr(2);
  return result;
}

// The first four characters of a line's rest (fewer when it is shorter).
inline std::string_view TagOf(std::string_view rest) { return rest.substr(0, 4); }
// The value of a four-letter tag: the rest from its sixth character.
inline std::string_view ValueOf(std::string_view rest) {
  return rest.size() > 5 ? rest.substr(5) : std::string_view{};
}
// The text of a NAME line: the rest from its fifth character, with the blank.
inline std::string_view NameTextOf(std::string_view rest) {
  return rest.size() > 4 ? rest.substr(4) : std::string_view{};
}

// 'H', 'I', 'F', 'E' for a level-0 rest ending in HEAD, INDI, FAM, TRLR; else ' '.
char RecordLetter(std::string_view rest);

// 'M' or 'F' for a SEX line whose value is exactly that letter; else ' '.
char SexValue(std::string_view rest);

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
// Splits a date into its last four characters (the year, when they read as
// a non-zero number) and the rest. The parts point into `date` or `scratch`.
DateParts SplitDate(std::string_view date, std::string& scratch);

}  // namespace talmo
