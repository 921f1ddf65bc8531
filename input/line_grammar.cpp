#include "input/line_grammar.h"

namespace talmo {

namespace {

std::string_view TrimControls(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
  return s;
}

// Reads a number the way the ordinary decimal conversion does: leading
// blanks, an optional sign, then digits only; anything else gives 0.
int ReadNumber(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return 0;
  int value = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    value = value * 10 + (s[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace

char RecordLetter(std::string_view rest) {
  std::string_view end = rest.size() > 3 ? rest.substr(rest.size() - 3) : rest;
  if (end == "EAD") return 'H';
  if (end == "NDI") return 'I';
  if (end == "FAM") return 'F';
  if (end == "RLR") return 'E';
  return ' ';
}

char SexValue(std::string_view rest) {
  if (rest.substr(0, 3) != "SEX") return ' ';
  std::string_view value = rest.size() > 4 ? rest.substr(4, 5) : std::string_view{};
  if (value == "M") return 'M';
  if (value == "F") return 'F';
  return ' ';
}

NameParts SplitName(std::string_view name) {
  NameParts parts;
  std::size_t first = name.find('/');
  if (first == std::string_view::npos) return parts;
  if (first > 0) parts.given = name.substr(1, first - 1);
  std::size_t second = name.find('/', first + 1);
  if (second == std::string_view::npos) return parts;
  parts.surname = name.substr(first + 1, second - first - 1);
  return parts;
}

DateParts SplitDate(std::string_view date, std::string& scratch) {
  std::string_view s = TrimControls(date);
  if (s.size() < 4) return {};
  std::string_view year = s.substr(s.size() - 4);
  if (ReadNumber(year) == 0) return {};
  std::string_view day_month = TrimControls(s.substr(0, s.size() - 4));
  year = TrimControls(year);
  if (day_month.size() < 6) {
    scratch.assign(6 - day_month.size(), ' ');
    scratch.append(day_month);
    day_month = scratch;
  }
  return {year, day_month};
}

}  // namespace talmo
