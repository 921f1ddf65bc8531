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

// True when each of the four bytes is a digit: a byte below '0' sets its
// high bit less 30 hex, one above '9' plus 46 hex, one of 80 hex or more
// its own (a borrow or carry into the next byte comes only from a byte
// that fails already).
bool FourDigits(std::uint32_t word) {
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
constexpr std::uint32_t kMonthHash = 0x67E4;
constexpr std::array<MonthSlot, 16> kMonthSlots = [] {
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

// True when the text begins with ABT, BEF, AFT, EST or CAL in any case and
// a blank: its first four bytes as a word, letters made lower case.
bool StartsWithQualifier(std::string_view date) {
  if (date.size() < 4) return false;
  std::uint32_t word;
  std::memcpy(&word, date.data(), 4);
  if (word >> 24 != ' ') return false;
  word = (word | 0x202020u) & 0xFFFFFFu;
  for (const std::uint32_t qualifier : {Letters("abt"), Letters("bef"), Letters("aft"), Letters("est"), Letters("cal")})
    if (word == qualifier) return true;
  return false;
}

// The shapes nearly every extract's dates take, "12 MAR 1850", "2 MAR 1850",
// "MAR 1850" and "1850" with single blanks, in any case, read without
// cutting them into words, their digits copied as they stand: the ISO text
// into `text` and its size answered; 0 for any other text, which the full
// reading takes.
[[gnu::always_inline]] inline std::size_t PutCommonShape(std::string_view date, char* text) {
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
  if (slot.letters != month) return 0;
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

std::size_t PutIsoDate(std::string_view date, char* to) {
  if (date.empty()) return 0;
  if (const std::size_t size = PutCommonShape(date, to); size != 0) return size;
  // The same after a qualifier of three letters and a blank ("ABT 1850").
  if (StartsWithQualifier(date))
    if (const std::size_t size = PutCommonShape(date.substr(4), to); size != 0) return size;
  return PutAnyDate(date, to);
}

IsoDate IsoDateOf(std::string_view date) {
  IsoDate iso;
  iso.size_ = PutIsoDate(date, iso.text_.data());
  return iso;
}

}  // namespace talmo
