#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Every choice the user makes about a conversion. One value for the whole
// run, read directly by the converters and writers.
namespace talmo {

inline constexpr int kIgiFieldCount = 21;
inline constexpr int kSsdiFieldCount = 15;
inline constexpr std::size_t kMaskCapacity = 90;
inline constexpr std::size_t kDelimiterCapacity = 10;

enum OutputFormat : std::uint16_t {
  kOutputDbase = 1,
  kOutputQuillmere = 2,
  kOutputFormattedText = 3,
  kOutputDelimitedText = 4,
  kOutputWorksheet = 5,
  kOutputCsv = 6,
  kOutputXlsx = 7,
  kOutputSqlite = 8,
};

struct FieldLayout {
  std::uint16_t Width = 1;  // 1 to 255
  std::uint16_t Gap = 1;     // 0 to 255
  bool operator==(const FieldLayout&) const = default;
};

// Wanted flags and layouts are indexed from 0 here; field n of the tables is
// element n - 1.
struct Settings {
  std::uint16_t OutputType = kOutputDbase;
  std::string InputMask;
  std::string OutputPath;
  bool WantHeaders = true;
  bool DuplicateSpouses = true;
  std::string FieldDelimiter;
  std::string RecordDelimiter;
  std::array<bool, kIgiFieldCount> IgiWanted{};
  std::array<FieldLayout, kIgiFieldCount> IgiLayout{};
  std::array<bool, kSsdiFieldCount> SsdiWanted{};
  std::array<FieldLayout, kSsdiFieldCount> SsdiLayout{};

  bool operator==(const Settings&) const = default;
};

void SetDefaults(Settings& settings);

// The output-type list texts: the name padded to 20, then the extension
// ("dBase               <.DBF>").
std::string_view OutputTypeListText(int output_type);
// "DBF", "DAT", "TXT", "TXT", "WKS", "CSV", "XLSX", "DB"; empty outside 1
// to 8.
std::string_view OutputExtension(int output_type);
inline constexpr int kOutputTypeCount = 8;
inline bool IsValidOutputType(int output_type) { return output_type >= 1 && output_type <= kOutputTypeCount; }

}  // namespace talmo

namespace talmo {
// dBase, Quillmere, worksheet, CSV and workbook files always start with
// their header (a CSV file's byte order mark, a workbook's first sheet);
// the two text formats only when column titles are wanted.
inline bool HeaderAlwaysWritten(int output_type) {
  return output_type == kOutputDbase || output_type == kOutputQuillmere || output_type == kOutputWorksheet ||
         output_type == kOutputCsv || output_type == kOutputXlsx;
}
// CSV, workbook and database files hold Unicode text, each value decoded
// from the extract's character set; the classic formats hold its bytes.
inline bool WritesUnicode(int output_type) {
  return output_type == kOutputCsv || output_type == kOutputXlsx || output_type == kOutputSqlite;
}
}  // namespace talmo
