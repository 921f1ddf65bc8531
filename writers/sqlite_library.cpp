#include "writers/sqlite_library.h"

#include "platform/io_result.h"
#include "platform/shared_library.h"

namespace talmo {

const char* SqliteLibraryName() { return TALMO_SQLITE3_SONAME; }

int LoadSqliteLibrary(SqliteLibrary& library, std::string& why) {
  SharedLibrary shared;
  if (!shared.Open(SqliteLibraryName(), why)) return shared.FailureCode();
  const bool found =
      shared.Find("sqlite3_open_v2", library.open_v2, why) &&
      shared.Find("sqlite3_extended_result_codes", library.extended_result_codes, why) &&
      shared.Find("sqlite3_exec", library.exec, why) && shared.Find("sqlite3_prepare_v3", library.prepare_v3, why) &&
      shared.Find("sqlite3_bind_null", library.bind_null, why) &&
      shared.Find("sqlite3_bind_int64", library.bind_int64, why) &&
      shared.Find("sqlite3_bind_text", library.bind_text, why) && shared.Find("sqlite3_step", library.step, why) &&
      shared.Find("sqlite3_reset", library.reset, why) && shared.Find("sqlite3_finalize", library.finalize, why) &&
      shared.Find("sqlite3_close", library.close, why) && shared.Find("sqlite3_column_text", library.column_text, why);
  return found ? kIoOk : kIoFileNotFound;
}

}  // namespace talmo
