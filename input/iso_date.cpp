#include "input/iso_date.h"

#include "input/iso_date_common.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace talmo {
namespace {

// The date text cut into its words at blanks (and control characters).
class Words {
 public:
  explicit Words(std::string_view text) : text_(text) {}

  bool AtEnd() {
    SkipBlanks();
    return at_ == text_.size();
  }
  std::string_view Next() {
    SkipBlanks();
    const std::size_t start = at_;
    while (at_ < text_.size() && static_cast<unsigned char>(text_[at_]) > 32) ++at_;
    return text_.substr(start, at_ - start);
  }
  std::string_view Peek() {
    const std::size_t at = at_;
    const std::string_view word = Next();
    at_ = at;
    return word;
  }

 private:
  void SkipBlanks() {
    while (at_ < text_.size() && static_cast<unsigned char>(text_[at_]) <= 32) ++at_;
  }
  std::string_view text_;
  std::size_t at_ = 0;
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsWord(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (Upper(word[i]) != upper[i]) return false;
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number that `digits` (one to `most` digits, nothing else) writes.
std::optional<int> NumberOf(std::string_view digits, std::size_t most) {
  if (digits.empty() || digits.size() > most) return std::nullopt;
  int value = 0;
  for (const char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// 1 to 12 for JAN to DEC in any case; 0 for anything else.
int MonthOf(std::string_view word) {
  static constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  for (std::size_t i = 0; i < kMonths.size(); ++i)
    if (IsWord(word, kMonths[i])) return static_cast<int>(i) + 1;
  return 0;
}

// A year of one to four digits, or a dual year ("1731/32", "1731/2") whose
// second part names the year after the first: the new-style year.
std::optional<int> YearOf(std::string_view word) {
  const std::size_t slash = word.find('/');
  if (slash == std::string_view::npos) {
    const auto year = NumberOf(word, 4);
    if (!year || *year == 0) return std::nullopt;
    return year;
  }
  const std::string_view old_style = word.substr(0, slash);
  const std::string_view tail = word.substr(slash + 1);
  if (old_style.size() != 4) return std::nullopt;
  const auto old_year = NumberOf(old_style, 4);
  const auto ending = NumberOf(tail, 2);
  if (!old_year || !ending || *old_year == 0) return std::nullopt;
  const int span = tail.size() == 1 ? 10 : 100;
  int new_year = *old_year - *old_year % span + *ending;
  if (new_year <= *old_year) new_year += span;
  if (new_year != *old_year + 1) return std::nullopt;
  return new_year;
}

struct DateFound {
  int year = 0;
  int month = 0;  // 0 when the text names none
  int day = 0;    // 0 when the text names none
};

// A date of the year alone, the month and year, or the day, month and year.
// Reads no further than the date: the caller decides what may follow.
std::optional<DateFound> ReadDate(Words& words) {
  const std::string_view first = words.Next();
  if (first.empty()) return std::nullopt;
  DateFound found;
  if (const int month = MonthOf(first); month != 0) {
    found.month = month;
  } else if (const auto day = NumberOf(first, 2); day && !words.AtEnd() && MonthOf(words.Peek()) != 0) {
    if (*day < 1 || *day > 31) return std::nullopt;
    found.day = *day;
    found.month = MonthOf(words.Next());
  } else {
    const auto year = YearOf(first);
    if (!year) return std::nullopt;
    found.year = *year;
    return found;
  }
  const auto year = YearOf(words.Next());
  if (!year) return std::nullopt;
  found.year = *year;
  return found;
}

// The date a whole date value names, with its words around it.
std::optional<DateFound> ReadDateValue(Words& words) {
  std::string_view word = words.Peek();
  if (word.size() > 3 && word.substr(0, 3) == "@#D" && word.back() == '@') {
    if (!IsWord(word, "@#DGREGORIAN@") && !IsWord(word, "@#DJULIAN@")) return std::nullopt;
    words.Next();
    word = words.Peek();
  }
  if (IsWord(word, "BET") || IsWord(word, "FROM")) {
    const bool between = IsWord(word, "BET");
    words.Next();
    const auto first = ReadDate(words);
    if (!first) return std::nullopt;
    if (words.AtEnd()) return between ? std::nullopt : first;
    if (!IsWord(words.Next(), between ? "AND" : "TO")) return std::nullopt;
    if (!ReadDate(words) || !words.AtEnd()) return std::nullopt;
    return first;
  }
  bool interpreted = false;
  for (const std::string_view qualifier : {"ABT", "BEF", "AFT", "EST", "CAL", "INT", "TO"}) {
    if (IsWord(word, qualifier)) {
      interpreted = qualifier == "INT";
      words.Next();
      break;
    }
  }
  const auto date = ReadDate(words);
  if (!date) return std::nullopt;
  if (words.AtEnd()) return date;
  // An interpreted date may carry the phrase it was read from.
  if (interpreted && words.Peek().front() == '(') return date;
  return std::nullopt;
}

void PutDigits(char* at, int value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    at[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// True when the text begins with ABT, BEF, AFT, EST or CAL in any case and
// a blank: its first four bytes as a word, letters made lower case.
bool StartsWithQualifier(std::string_view date) {
  if (date.size() < 4) return false;
  std::uint32_t word;
  std::memcpy(&word, date.data(), 4);
  if (word >> 24 != ' ') return false;
  return iso_date_detail::IsQualifier((word | 0x202020u) & 0xFFFFFFu);
}

}  // namespace

namespace {

// The full reading, for the shapes PutCommonShape leaves.
[[gnu::noinline]] std::size_t PutAnyDate(std::string_view date, char* to) {
  // Trim, and read a date in angle brackets inside them.
  std::size_t start = 0;
  std::size_t end = date.size();
  while (start < end && static_cast<unsigned char>(date[start]) <= 32) ++start;
  while (end > start && static_cast<unsigned char>(date[end - 1]) <= 32) --end;
  if (end - start >= 2 && date[start] == '<' && date[end - 1] == '>') {
    ++start;
    --end;
  }
  Words words(date.substr(start, end - start));
  const auto found = ReadDateValue(words);
  if (!found) return 0;
  PutDigits(to, found->year, 4);
  if (found->month == 0) return 4;
  to[4] = '-';
  PutDigits(to + 5, found->month, 2);
  if (found->day == 0) return 7;
  to[7] = '-';
  PutDigits(to + 8, found->day, 2);
  return 10;
}

}  // namespace

std::size_t PutIsoDateOfOtherShape(std::string_view date, char* to) {
  if (date.empty()) return 0;
  // The common shapes after a qualifier of three letters and a blank ("ABT 2 MAR 1850").
  if (StartsWithQualifier(date))
    if (const std::size_t size = iso_date_detail::PutCommonShape(date.substr(4), to, true); size != 0) return size;
  return PutAnyDate(date, to);
}

}  // namespace talmo
