#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "input/iso_date.h"
#include "writers/field_set.h"

// The columns of the Unicode outputs (CSV, workbook, database), decided
// here once for the three: each wanted field in field order and, for each
// date the record splits, the date written the ISO 8601 way so that a tool
// sorts it. That column comes whenever any part of its date is wanted:
// right after the year's place when the day/month or the year is, else
// right after the whole date. Each column carries its header title (also
// the database's titled view's), its database name and its workbook width.
namespace talmo {

struct UnicodeColumn {
  enum class Source : std::uint8_t { kField, kIsoDate };
  Source source = Source::kField;
  int field = 0;  // the field; for an ISO date the whole date's field
  int date = 0;   // for an ISO date: which of the record's split dates
  std::string_view title;
  std::string_view name;
  double width = 0;
};

inline constexpr double kIsoDateWidth = 10;  // YYYY-MM-DD
inline constexpr std::size_t kMaxUnicodeColumns = kMaxFieldCount + kMaxSplitDates;

std::vector<UnicodeColumn> UnicodeColumnsOf(const FieldSet& fields);

// A row's value for a column. An ISO date is made here and kept until the
// same date is asked for again, so the values of one row all stay valid
// while the row is written (as long as its FieldValues do).
class ColumnValues {
 public:
  std::string_view Of(const UnicodeColumn& column, const FieldValues& values) {
    if (column.source == UnicodeColumn::Source::kField) [[likely]]
      return values[column.field];
    IsoDate& iso = iso_[static_cast<std::size_t>(column.date)];
    iso = IsoDateOf(values[column.field]);
    return iso.View();
  }

 private:
  std::array<IsoDate, kMaxSplitDates> iso_{};
};

}  // namespace talmo
