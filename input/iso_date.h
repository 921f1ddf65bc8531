#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "input/iso_date_common.h"

// The date an extract's date text names, written the ISO 8601 way so that a
// spreadsheet or a database sorts it: "12 MAR 1850" is 1850-03-12, "MAR 1850"
// 1850-03, "1850" 1850. It goes as far as the text goes and no further; it
// converts no calendar.
//
// What is read: a qualifier before the date (ABT, BEF, AFT, EST, CAL, INT) is
// left out; a range (BET .. AND .., FROM .. TO ..) or a period's end (TO ..)
// gives its first date; a date in angle brackets ("<ABT 1853>", as IGI
// extracts write an approximate one) is read inside them; a dual year
// ("11 FEB 1731/32") gives the new-style year (1732-02-11); an interpreted
// date may be followed by its phrase in parentheses; a Gregorian or Julian
// calendar escape before the date is passed over. Months and words are read
// in any case. A day outside 1 to 31, a year of 0 or of more than four digits,
// or anything else that is no date gives an empty value.
namespace talmo {

class IsoDate {
 public:
  static constexpr std::size_t kMaxSize = 10;  // YYYY-MM-DD

  std::string_view View() const { return {text_.data(), size_}; }
  bool empty() const { return size_ == 0; }

 private:
  friend IsoDate IsoDateOf(std::string_view date);  // below
  std::array<char, kMaxSize> text_{};
  std::size_t size_ = 0;
};

// Any date PutIsoDate does not read inline.
std::size_t PutIsoDateOfOtherShape(std::string_view date, char* to);

// The same text written at `to`, which has room for IsoDate::kMaxSize
// bytes; answers its size (0 for no date). What a writer calls in place:
// the common shapes are read inline.
[[gnu::always_inline]] inline std::size_t PutIsoDate(std::string_view date, char* to) {
  if (const std::size_t size = iso_date_detail::PutCommonShape(date, to, false); size != 0) return size;
  return PutIsoDateOfOtherShape(date, to);
}

inline IsoDate IsoDateOf(std::string_view date) {
  IsoDate iso;
  iso.size_ = PutIsoDate(date, iso.text_.data());
  return iso;
}

}  // namespace talmo
