#include "writers/xlsx_library.h"

#include "platform/io_result.h"
#include "platform/shared_library.h"

namespace talmo {

const char* XlsxLibraryName() { return TALMO_XLSXWRITER_SONAME; }

int LoadXlsxLibrary(XlsxLibrary& library, std::string& why) {
  SharedLibrary shared;
  if (!shared.Open(XlsxLibraryName(), why)) return shared.FailureCode();
  const bool found = shared.Find("workbook_new_opt", library.workbook_new_opt, why) &&
                     shared.Find("workbook_add_format", library.workbook_add_format, why) &&
                     shared.Find("workbook_add_worksheet", library.workbook_add_worksheet, why) &&
                     shared.Find("workbook_close", library.workbook_close, why) &&
                     shared.Find("lxw_workbook_free", library.workbook_free, why) &&
                     shared.Find("workbook_set_properties", library.workbook_set_properties, why) &&
                     shared.Find("format_set_bold", library.format_set_bold, why) &&
                     shared.Find("worksheet_set_column", library.worksheet_set_column, why) &&
                     shared.Find("worksheet_write_string", library.worksheet_write_string, why) &&
                     shared.Find("worksheet_write_number", library.worksheet_write_number, why) &&
                     shared.Find("worksheet_freeze_panes", library.worksheet_freeze_panes, why) &&
                     shared.Find("worksheet_autofilter", library.worksheet_autofilter, why);
  return found ? kIoOk : kIoFileNotFound;
}

}  // namespace talmo
