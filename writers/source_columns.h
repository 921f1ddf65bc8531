#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The two columns that lead every row of a combined output (one file for a
// whole pass): the input the row came from, by its DOS name as the notes
// show it, and the line of that input on which the entry's first record
// begins. The pass sets `file` before each input; the line-by-line walk
// sets `line` as each entry begins (InputLines::EntryBegins). A writer
// given none writes neither column.
namespace talmo {

struct SourceColumns {
  std::string file;
  std::int64_t line = 0;
};

// One input of a combined pass, as a database's table `sources` lists it.
struct SourceRow {
  std::string name;        // its DOS name, as the rows' SOURCE_FILE
  std::string kind;        // IGI or SSDI
  std::string characters;  // the character set its values were read in
  std::int64_t size = 0;   // bytes
  std::string modified;    // ISO 8601, UTC
  std::int64_t records = 0;
};

inline constexpr std::string_view kSourceFileTitle = "Source file";
inline constexpr std::string_view kSourceLineTitle = "Line";
// The database's names for them.
inline constexpr std::string_view kSourceFileColumn = "SOURCE_FILE";
inline constexpr std::string_view kSourceLineColumn = "LINE";

}  // namespace talmo
