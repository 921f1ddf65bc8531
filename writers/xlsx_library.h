#pragma once

#include <xlsxwriter.h>

#include <string>

// The functions of libxlsxwriter a workbook uses, loaded when a workbook is
// first made rather than linked (platform/shared_library.h): the library
// brings libcrypto and minizip along, and every run of every other format
// would pay for loading and relocating them at start-up.
namespace talmo {

struct XlsxLibrary {
  decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
  decltype(&::workbook_add_format) workbook_add_format = nullptr;
  decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
  decltype(&::workbook_close) workbook_close = nullptr;
  decltype(&::lxw_workbook_free) workbook_free = nullptr;  // lets go of a workbook without writing it
  decltype(&::workbook_set_properties) workbook_set_properties = nullptr;
  decltype(&::format_set_bold) format_set_bold = nullptr;
  decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
  decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
  decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
  decltype(&::worksheet_freeze_panes) worksheet_freeze_panes = nullptr;
  decltype(&::worksheet_autofilter) worksheet_autofilter = nullptr;
};

// The library's file name, as the program loads it.
const char* XlsxLibraryName();

// Fills `library`; answers an I/O result code, not 0 with the loader's
// reason in `why` when the library or one of its functions cannot be had
// (SharedLibrary::FailureCode).
int LoadXlsxLibrary(XlsxLibrary& library, std::string& why);

}  // namespace talmo
