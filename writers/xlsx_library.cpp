#include "writers/xlsx_library.h"

#include <dlfcn.h>

namespace talmo {
namespace {

template <typename Function>
bool Find(void* handle, const char* name, Function& function, std::string& why) {
  void* const address = dlsym(handle, name);
  if (address == nullptr) {
    why = std::string("no ") + name;
    return false;
  }
  function = reinterpret_cast<Function>(address);
  return true;
}

}  // namespace

const char* XlsxLibraryName() { return TALMO_XLSXWRITER_SONAME; }

bool LoadXlsxLibrary(XlsxLibrary& library, std::string& why) {
  // Loaded again for a later workbook, it is only counted once more.
  void* const handle = dlopen(XlsxLibraryName(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    const char* const reason = dlerror();
    why = reason != nullptr ? reason : "not found";
    return false;
  }
  return Find(handle, "workbook_new_opt", library.workbook_new_opt, why) &&
         Find(handle, "workbook_add_format", library.workbook_add_format, why) &&
         Find(handle, "workbook_add_worksheet", library.workbook_add_worksheet, why) &&
         Find(handle, "workbook_close", library.workbook_close, why) &&
         Find(handle, "format_set_bold", library.format_set_bold, why) &&
         Find(handle, "worksheet_set_column", library.worksheet_set_column, why) &&
         Find(handle, "worksheet_write_string", library.worksheet_write_string, why) &&
         Find(handle, "worksheet_freeze_panes", library.worksheet_freeze_panes, why) &&
         Find(handle, "worksheet_autofilter", library.worksheet_autofilter, why);
}

}  // namespace talmo
