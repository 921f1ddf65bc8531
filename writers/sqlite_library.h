#pragma once

#include <sqlite3.h>

#include <string>

// The functions of libsqlite3 a database uses, loaded when a database is
// first made rather than linked, so that runs of the other formats do not
// load and relocate it at start-up.
namespace talmo {

struct SqliteLibrary {
  decltype(&::sqlite3_open_v2) open_v2 = nullptr;
  decltype(&::sqlite3_extended_result_codes) extended_result_codes = nullptr;
  decltype(&::sqlite3_exec) exec = nullptr;
  decltype(&::sqlite3_prepare_v3) prepare_v3 = nullptr;
  decltype(&::sqlite3_bind_null) bind_null = nullptr;
  decltype(&::sqlite3_bind_text) bind_text = nullptr;
  decltype(&::sqlite3_bind_int64) bind_int64 = nullptr;
  decltype(&::sqlite3_step) step = nullptr;
  decltype(&::sqlite3_reset) reset = nullptr;
  decltype(&::sqlite3_finalize) finalize = nullptr;
  decltype(&::sqlite3_close) close = nullptr;
  decltype(&::sqlite3_column_text) column_text = nullptr;
};

// The library's file name, as the program loads it.
const char* SqliteLibraryName();

// Fills `library`; answers an I/O result code, not 0 with the loader's
// reason in `why` when the library or one of its functions cannot be had
// (SharedLibrary::FailureCode).
int LoadSqliteLibrary(SqliteLibrary& library, std::string& why);

}  // namespace talmo
