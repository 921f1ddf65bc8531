#include "input/iso_date.h"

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
  static constexpr std::array<std::string_view, 12> kMonths = {
      "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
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

// 1 to 12 for three letters naming a month in any case; 0 for anything else.
int MonthOfLetters(const char* at) {
  const auto letter = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c) | 0x20u) - 'a' < 26u; };
  if (!letter(at[0]) || !letter(at[1]) || !letter(at[2])) return 0;
  const auto upper = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c) & 0xDFu); };
  switch (upper(at[0]) << 16 | upper(at[1]) << 8 | upper(at[2])) {
    case 'J' << 16 | 'A' << 8 | 'N': return 1;
    case 'F' << 16 | 'E' << 8 | 'B': return 2;
    case 'M' << 16 | 'A' << 8 | 'R': return 3;
    case 'A' << 16 | 'P' << 8 | 'R': return 4;
    case 'M' << 16 | 'A' << 8 | 'Y': return 5;
    case 'J' << 16 | 'U' << 8 | 'N': return 6;
    case 'J' << 16 | 'U' << 8 | 'L': return 7;
    case 'A' << 16 | 'U' << 8 | 'G': return 8;
    case 'S' << 16 | 'E' << 8 | 'P': return 9;
    case 'O' << 16 | 'C' << 8 | 'T': return 10;
    case 'N' << 16 | 'O' << 8 | 'V': return 11;
    case 'D' << 16 | 'E' << 8 | 'C': return 12;
    default: return 0;
  }
}

bool IsQualifier(std::string_view word) {
  return IsWord(word, "ABT") || IsWord(word, "BEF") || IsWord(word, "AFT") || IsWord(word, "EST") ||
         IsWord(word, "CAL");
}

// The shapes nearly every extract's dates take, "12 MAR 1850", "2 MAR 1850",
// "MAR 1850" and "1850" with single blanks, read without cutting them into
// words, their digits copied as they stand: the ISO text into `text` and
// its size answered; 0 for any other text, which the full reading takes.
std::size_t PutCommonShape(std::string_view date, char* text) {
  const std::size_t n = date.size();
  if (n < 4) return 0;
  const char* const y = date.data() + n - 4;
  if (!IsDigit(y[0]) || !IsDigit(y[1]) || !IsDigit(y[2]) || !IsDigit(y[3])) return 0;
  if (y[0] == '0' && y[1] == '0' && y[2] == '0' && y[3] == '0') return 0;
  std::memcpy(text, y, 4);
  if (n == 4) return 4;
  if (n < 8 || date[n - 5] != ' ') return 0;
  const int month = MonthOfLetters(date.data() + n - 8);
  if (month == 0) return 0;
  text[4] = '-';
  text[5] = static_cast<char>('0' + month / 10);
  text[6] = static_cast<char>('0' + month % 10);
  if (n == 8) return 7;
  if (date[n - 9] != ' ') return 0;
  char tens = '0';
  char ones;
  if (n == 10 && IsDigit(date[0])) {
    ones = date[0];
  } else if (n == 11 && IsDigit(date[0]) && IsDigit(date[1])) {
    tens = date[0];
    ones = date[1];
  } else {
    return 0;
  }
  const int day = (tens - '0') * 10 + (ones - '0');
  if (day < 1 || day > 31) return 0;
  text[7] = '-';
  text[8] = tens;
  text[9] = ones;
  return 10;
}

}  // namespace

IsoDate IsoDateOf(std::string_view date) {
  if (date.empty()) return IsoDate();
  IsoDate iso;
  if ((iso.size_ = PutCommonShape(date, iso.text_.data())) != 0) return iso;
  // The same after a qualifier of three letters and a blank ("ABT 1850").
  if (date.size() > 4 && date[3] == ' ' && IsQualifier(date.substr(0, 3)) &&
      (iso.size_ = PutCommonShape(date.substr(4), iso.text_.data())) != 0)
    return iso;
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
  if (!found) return IsoDate();
  return IsoDate(found->year, found->month, found->day);
}

IsoDate::IsoDate(int year, int month, int day) {
  char* text = text_.data();
  PutDigits(text, year, 4);
  size_ = 4;
  if (month != 0) {
    text[4] = '-';
    PutDigits(text + 5, month, 2);
    size_ = 7;
  }
  if (day != 0) {
    text[7] = '-';
    PutDigits(text + 8, day, 2);
    size_ = 10;
  }
}

}  // namespace talmo
