#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The output formats: one row each, in the order of their type numbers.
// Whatever differs between formats outside their writers is read here: the
// settings, the main screen's list, the command line and its usage text,
// and the conversion's choices. The writer factory holds a maker for each
// row (writers/writer_factory.cpp).
namespace talmo {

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

struct OutputFormatRow {
  OutputFormat type;
  // The main screen's list text: the name padded to 20, then the extension
  // ("dBase               <.DBF>").
  std::string_view list_text;
  // An output's extension, upper case, without the dot.
  std::string_view extension;
  // The file starts with its header (a CSV file's byte order mark, a
  // workbook's first sheet) even when no column titles are wanted.
  bool header_always_written;
  // Its library writes the file by name, so it is never made in memory nor
  // by conversion threads, and files are not converted ahead into it.
  bool makes_its_own_file;
  // A row's bytes depend on its values alone (not on its number nor on the
  // rows before it), each row goes into the sink whole as it is written,
  // nothing comes between the header and the trailer but rows, and rows
  // say nothing in the notes: rows made by another writer of the format, on
  // a sink of its own, are then the same bytes.
  bool rows_stand_alone;
  // Its values are Unicode text, each decoded from the extract's character
  // set; the classic formats hold the extract's bytes.
  bool writes_unicode;
};

inline constexpr std::array<OutputFormatRow, 8> kOutputFormats = {{
    // type, list text, extension, header always, own file, rows alone, Unicode
    {kOutputDbase, "dBase               <.DBF>", "DBF", true, false, true, false},
    {kOutputQuillmere, "Quillmere           <.DAT>", "DAT", true, false, false, false},
    {kOutputFormattedText, "Formatted Text      <.TXT>", "TXT", false, false, true, false},
    {kOutputDelimitedText, "Delimited Text      <.TXT>", "TXT", false, false, true, false},
    {kOutputWorksheet, "Lotus 1-2-3         <.WKS>", "WKS", true, false, false, false},
    {kOutputCsv, "CSV (UTF-8)         <.CSV>", "CSV", true, false, true, true},
    {kOutputXlsx, "Excel workbook      <.XLSX>", "XLSX", true, true, false, true},
    {kOutputSqlite, "SQLite database     <.DB>", "DB", false, true, false, true},
}};

inline constexpr int kOutputTypeCount = static_cast<int>(kOutputFormats.size());

// Row n - 1 is type n, and its list text ends in its extension.
consteval bool OutputFormatsInOrder() {
  for (std::size_t i = 0; i < kOutputFormats.size(); ++i) {
    const OutputFormatRow& row = kOutputFormats[i];
    if (row.type != i + 1) return false;
    const std::string_view text = row.list_text;
    if (text.size() < row.extension.size() + 3 || !text.ends_with(">") ||
        text.substr(text.size() - row.extension.size() - 3, 2) != "<." ||
        text.substr(text.size() - row.extension.size() - 1, row.extension.size()) != row.extension)
      return false;
  }
  return true;
}
static_assert(OutputFormatsInOrder());

inline constexpr bool IsValidOutputType(int output_type) { return output_type >= 1 && output_type <= kOutputTypeCount; }

// The row of a valid output type.
inline constexpr const OutputFormatRow& OutputFormatOf(int output_type) {
  return kOutputFormats[static_cast<std::size_t>(output_type - 1)];
}

// Empty outside 1 to kOutputTypeCount.
inline constexpr std::string_view OutputTypeListText(int output_type) {
  return IsValidOutputType(output_type) ? OutputFormatOf(output_type).list_text : std::string_view();
}
// The list text without its padding and extension ("Formatted Text").
inline constexpr std::string_view OutputTypeName(int output_type) {
  const std::string_view text = OutputTypeListText(output_type);
  return text.substr(0, text.find_last_not_of(' ', text.rfind('<') - 1) + 1);
}
// Empty outside 1 to kOutputTypeCount.
inline constexpr std::string_view OutputExtension(int output_type) {
  return IsValidOutputType(output_type) ? OutputFormatOf(output_type).extension : std::string_view();
}
inline constexpr bool HeaderAlwaysWritten(int output_type) {
  return IsValidOutputType(output_type) && OutputFormatOf(output_type).header_always_written;
}
inline constexpr bool MakesItsOwnFile(int output_type) {
  return IsValidOutputType(output_type) && OutputFormatOf(output_type).makes_its_own_file;
}
inline constexpr bool RowsStandAlone(int output_type) {
  return IsValidOutputType(output_type) && OutputFormatOf(output_type).rows_stand_alone;
}
inline constexpr bool WritesUnicode(int output_type) {
  return IsValidOutputType(output_type) && OutputFormatOf(output_type).writes_unicode;
}

}  // namespace talmo
