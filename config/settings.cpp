#include "config/settings.h"

#include "config/field_tables.h"

namespace talmo {

void SetDefaults(Settings& s) {
  s.WantHeaders = true;
  s.DuplicateSpouses = true;
  s.FieldDelimiter = '@';
  s.RecordDelimiter = '^';
  auto igi = IgiFieldTable();
  for (int i = 0; i < kIgiFieldCount; ++i) {
    auto& info = igi[static_cast<std::size_t>(i)];
    s.IgiWanted[static_cast<std::size_t>(i)] = info.default_wanted;
    s.IgiLayout[static_cast<std::size_t>(i)] = {static_cast<std::uint16_t>(info.default_width), 1};
  }
  auto ssdi = SsdiFieldTable();
  for (int i = 0; i < kSsdiFieldCount; ++i) {
    auto& info = ssdi[static_cast<std::size_t>(i)];
    s.SsdiWanted[static_cast<std::size_t>(i)] = info.default_wanted;
    s.SsdiLayout[static_cast<std::size_t>(i)] = {static_cast<std::uint16_t>(info.default_width), 1};
  }
  s.InputMask = "A:*.GED";
  s.OutputPath = "A:";
  s.OutputType = kOutputDbase;
}

std::string_view OutputTypeListText(int output_type) {
  switch (output_type) {
    case kOutputDbase: return "dBase               <.DBF>";
    case kOutputQuillmere: return "Quillmere           <.DAT>";
    case kOutputFormattedText: return "Formatted Text      <.TXT>";
    case kOutputDelimitedText: return "Delimited Text      <.TXT>";
    case kOutputWorksheet: return "Lotus 1-2-3         <.WKS>";
    case kOutputCsv: return "CSV (UTF-8)         <.CSV>";
    case kOutputXlsx: return "Excel workbook      <.XLSX>";
    case kOutputSqlite: return "SQLite database     <.DB>";
    default: return {};
  }
}

std::string_view OutputExtension(int output_type) {
  switch (output_type) {
    case kOutputDbase: return "DBF";
    case kOutputQuillmere: return "DAT";
    case kOutputFormattedText:
    case kOutputDelimitedText: return "TXT";
    case kOutputWorksheet: return "WKS";
    case kOutputCsv: return "CSV";
    case kOutputXlsx: return "XLSX";
    case kOutputSqlite: return "DB";
    default: return {};
  }
}

}  // namespace talmo
