/*
 * Builds the column list in one pass over the fields, placing each wanted field and, at a single
 * index per date, that date's ISO column.
 */
#include "writers/unicode_columns.h"

namespace talmo {

std::vector<UnicodeColumn> UnicodeColumnsOf(const FieldSet& fields) {
  std::vector<UnicodeColumn> columns;
  for (int i = 0; i < fields.count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (fields.Wanted(i))
      columns.push_back({UnicodeColumn::Source::kField, i, 0, fields.titles[at], fields.info[at].name,
                         static_cast<double>(fields.Width(i))});
    // Runs for unwanted fields too: with only the day/month wanted, the ISO column still comes at
    // the year's index, where no field column was added.
    for (std::size_t d = 0; d < fields.dates.size(); ++d) {
      const SplitDateFields& date = fields.dates[d];
      const bool split = fields.Wanted(date.day_month) || fields.Wanted(date.year);
      if (!split && !fields.Wanted(date.whole)) continue;
      if (i != (split ? date.year : date.whole)) continue;
      columns.push_back({UnicodeColumn::Source::kIsoDate, date.whole, static_cast<int>(d), date.iso_title,
                         date.iso_name, kIsoDateWidth});
    }
  }
  return columns;
}

}  // namespace talmo
