#include "writers/xlsx_library.h"

#include "platform/shared_library.h"

namespace talmo {

const char* XlsxLibraryName() { return TALMO_XLSXWRITER_SONAME; }

bool LoadXlsxLibrary(XlsxLibrary& library, std::string& why) {
  SharedLibrary shared;
  return shared.Open(XlsxLibraryName(), why) &&
         shared.Find("workbook_new_opt", library.workbook_new_opt, why) &&
         shared.Find("workbook_add_format", library.workbook_add_format, why) &&
         shared.Find("workbook_add_worksheet", library.workbook_add_worksheet, why) &&
         shared.Find("workbook_close", library.workbook_close, why) &&
         shared.Find("workbook_set_properties", library.workbook_set_properties, why) &&
         shared.Find("format_set_bold", library.format_set_bold, why) &&
         shared.Find("worksheet_set_column", library.worksheet_set_column, why) &&
         shared.Find("worksheet_write_string", library.worksheet_write_string, why) &&
         shared.Find("worksheet_freeze_panes", library.worksheet_freeze_panes, why) &&
         shared.Find("worksheet_autofilter", library.worksheet_autofilter, why);
}

}  // namespace talmo
