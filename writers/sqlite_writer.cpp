#include "writers/sqlite_writer.h"

#include <ostream>

#include "output/byte_sink.h"
#include "platform/io_check.h"
#include "platform/io_result.h"

namespace talmo {

namespace {

// The I/O result code a failed SQLite call stands for.
int IoResultFor(int result) {
  switch (result) {
    case SQLITE_IOERR_READ:
    case SQLITE_IOERR_SHORT_READ: return kIoReadError;
    default: break;
  }
  switch (result & 0xFF) {
    case SQLITE_READONLY: return kIoWriteProtected;
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH: return kIoAccessDenied;
    case SQLITE_NOMEM: return kIoNotEnoughMemory;
    default: return kIoWriteError;  // a full disk (SQLITE_FULL), a failed write, a damaged file
  }
}

// A name as a quoted SQL identifier.
std::string Quoted(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Nobody reads the database before it is whole, and it is thrown away on
// any failure, so SQLite need not be able to undo or to survive a crash:
// no rollback journal, no syncs while it is built (the file is synced once,
// before it takes the output's place), one lock for the whole build. Pages
// of 16 KiB took the fewest instructions for rows appended in rowid order
// (measured against 4 and 64 KiB, within 2 %), and keep the smallest
// database at 32 KiB; the page cache stays at SQLite's 2 MB.
constexpr const char* kSettings =
    "PRAGMA page_size = 16384;"
    "PRAGMA journal_mode = OFF;"
    "PRAGMA synchronous = OFF;"
    "PRAGMA locking_mode = EXCLUSIVE;";

}  // namespace

std::string OthersInDatabase(const std::string& host_path) {
  SqliteLibrary sqlite;
  std::string why;
  if (host_path.empty() || LoadSqliteLibrary(sqlite, why) != kIoOk) return {};
  sqlite3* db = nullptr;
  std::string others;
  if (sqlite.open_v2(host_path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite.prepare_v3(db, "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'", -1,
                          0, &query, nullptr) == SQLITE_OK) {
      while (sqlite.step(query) == SQLITE_ROW) {
        const auto* type = reinterpret_cast<const char*>(sqlite.column_text(query, 0));
        const auto* name = reinterpret_cast<const char*>(sqlite.column_text(query, 1));
        if (type == nullptr || name == nullptr) continue;
        bool ours = false;
        for (std::string_view own : kOurDatabaseObjects) ours = ours || own == name;
        if (ours) continue;
        if (!others.empty()) others += ", ";
        others += std::string(type) + " " + name;
      }
      sqlite.finalize(query);
    }
  }
  if (db != nullptr) sqlite.close(db);
  return others;
}

SqliteWriter::SqliteWriter(const WriterContext& context, const FieldSet& fields, std::string_view table)
    : sink_(context.sink),
      table_(table),
      host_path_(context.host_path),
      output_name_(context.output_name),
      fs_(context.fs),
      notes_(context.notes),
      source_(context.source_columns),
      columns_(UnicodeColumnsOf(fields)) {
  decoders_.assign(columns_.size(), UnicodeValues(context.characters));
}

std::string_view SqliteWriter::TitledViewOf(std::string_view table) {
  constexpr std::string_view kTitled = "_titled";
  for (const std::string_view name : kOurDatabaseObjects)
    if (name.size() == table.size() + kTitled.size() && name.starts_with(table) && name.ends_with(kTitled)) return name;
  return {};
}

SqliteWriter::~SqliteWriter() {
  // Only a file that never ended gets here unfinished; its database goes
  // with file_.
  Close();
}

void SqliteWriter::Close() {
  if (insert_ != nullptr) sqlite_.finalize(insert_);
  insert_ = nullptr;
  // A table in another's database leaves the database to it.
  if (db_ != nullptr && owner_ == nullptr) sqlite_.close(db_);
  db_ = nullptr;
}

void SqliteWriter::Check(int result, int wanted, std::string_view operation) {
  if (result == wanted) return;
  Close();
  file_.Remove();
  ReportIoError(IoResultFor(result), {operation, output_name_, fs_});
}

void SqliteWriter::Run(const char* sql, std::string_view operation) {
  Check(sqlite_.exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK, operation);
}

void SqliteWriter::Begin() {
  if (begun_) return;
  begun_ = true;
  std::string why;
  if (const int code = LoadSqliteLibrary(sqlite_, why); code != kIoOk) {
    if (notes_ != nullptr) *notes_ << why << '\n';
    ReportIoError(code, {"load", SqliteLibraryName(), nullptr});
  }
  if (owner_ != nullptr) {
    owner_->Begin();
    db_ = owner_->db_;
  } else {
    // On this machine the output channel's file, made empty, is the database.
    if (host_path_.empty()) CheckIo(file_.Create(), {"create", output_name_, fs_});
    const std::string& path = host_path_.empty() ? file_.Path() : host_path_;
    Check(sqlite_.open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr), SQLITE_OK,
          "create");
    Check(sqlite_.extended_result_codes(db_, 1), SQLITE_OK, "create");
    Run(kSettings, "create");
    Run("BEGIN", "write");
  }
  if (columns_.empty() && source_ == nullptr) {
    // A table needs a column.
    if (notes_ != nullptr) *notes_ << output_name_ << ": no field is wanted, so the database holds no table\n";
    return;
  }
  std::string create = "CREATE TABLE " + Quoted(table_) + " (";
  std::string insert = "INSERT INTO " + Quoted(table_) + " VALUES (";
  std::string view = "CREATE VIEW " + Quoted(TitledViewOf(table_)) + " AS SELECT ";
  if (source_ != nullptr) {
    create += Quoted(kSourceFileColumn) + " TEXT, " + Quoted(kSourceLineColumn) + " INTEGER";
    insert += "?, ?";
    view += Quoted(kSourceFileColumn) + " AS " + Quoted(kSourceFileTitle) + ", " + Quoted(kSourceLineColumn) + " AS " +
            Quoted(kSourceLineTitle);
  }
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const std::string separator = i == 0 && source_ == nullptr ? "" : ", ";
    create += separator + Quoted(columns_[i].name) + " TEXT";
    insert += separator + "?";
    view += separator + Quoted(columns_[i].name) + " AS " + Quoted(columns_[i].title);
  }
  Run((create + ")").c_str(), "write");
  Run((view + " FROM " + Quoted(table_)).c_str(), "write");
  Check(sqlite_.prepare_v3(db_, (insert + ")").c_str(), -1, SQLITE_PREPARE_PERSISTENT, &insert_, nullptr), SQLITE_OK,
        "write");
}

void SqliteWriter::WriteHeader() { Begin(); }

void SqliteWriter::WriteRow(const FieldValues& values, RecordPlace) {
  Begin();
  if (insert_ == nullptr) return;
  const int lead = source_ != nullptr ? 2 : 0;
  if (source_ != nullptr) {
    Check(sqlite_.bind_text(insert_, 1, source_->file.data(), static_cast<int>(source_->file.size()), SQLITE_STATIC),
          SQLITE_OK, "write");
    Check(sqlite_.bind_int64(insert_, 2, source_->line), SQLITE_OK, "write");
  }
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const std::string_view value = decoders_[i].Decode(column_values_.Of(columns_[i], values));
    const int column = static_cast<int>(i) + 1 + lead;
    // The text stays where it is until the row is inserted: SQLite need
    // not copy it.
    Check(value.empty()
              ? sqlite_.bind_null(insert_, column)
              : sqlite_.bind_text(insert_, column, value.data(), static_cast<int>(value.size()), SQLITE_STATIC),
          SQLITE_OK, "write");
  }
  Check(sqlite_.step(insert_), SQLITE_DONE, "write");
  Check(sqlite_.reset(insert_), SQLITE_OK, "write");
}

void SqliteWriter::WriteTrailer(std::int64_t) {
  // A combined database ends with the pass, not with each input.
  if (source_ == nullptr) Finish();
}

void SqliteWriter::NextSource(CharacterSet characters) {
  for (UnicodeValues& decoder : decoders_) decoder = UnicodeValues(characters);
}

void SqliteWriter::AddSource(const SourceRow& row) {
  Begin();
  if (!sources_made_) {
    sources_made_ = true;
    Run("CREATE TABLE \"sources\" (\"NAME\" TEXT, \"KIND\" TEXT, \"CHARACTERS\" TEXT, \"SIZE\" INTEGER, "
        "\"MODIFIED\" TEXT, \"RECORDS\" INTEGER)",
        "write");
  }
  sqlite3_stmt* insert = nullptr;
  Check(sqlite_.prepare_v3(db_, "INSERT INTO \"sources\" VALUES (?, ?, ?, ?, ?, ?)", -1, 0, &insert, nullptr),
        SQLITE_OK, "write");
  auto text = [&](int column, const std::string& value) {
    return value.empty()
               ? sqlite_.bind_null(insert, column)
               : sqlite_.bind_text(insert, column, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  };
  int result = text(1, row.name);
  if (result == SQLITE_OK) result = text(2, row.kind);
  if (result == SQLITE_OK) result = text(3, row.characters);
  if (result == SQLITE_OK) result = sqlite_.bind_int64(insert, 4, row.size);
  if (result == SQLITE_OK) result = text(5, row.modified);
  if (result == SQLITE_OK) result = sqlite_.bind_int64(insert, 6, row.records);
  if (result == SQLITE_OK) result = sqlite_.step(insert) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
  const int finalized = sqlite_.finalize(insert);
  Check(result == SQLITE_OK ? finalized : result, SQLITE_OK, "write");
}

void SqliteWriter::Finish() {
  if (finished_) return;
  Begin();
  finished_ = true;
  if (insert_ != nullptr) {
    sqlite3_stmt* const insert = insert_;
    insert_ = nullptr;
    Check(sqlite_.finalize(insert), SQLITE_OK, "write");
  }
  // A table in another's database is done; the owner ends the database.
  if (owner_ != nullptr) {
    db_ = nullptr;
    return;
  }
  Run("COMMIT", "write");
  const int closed = sqlite_.close(db_);
  db_ = nullptr;
  Check(closed, SQLITE_OK, "write");
  // On this machine the output channel puts the database in its place.
  if (!host_path_.empty()) return;
  CheckIo(file_.ReadBack([this](std::string_view bytes) { sink_.Put(bytes); }), {"write", output_name_, fs_});
}

}  // namespace talmo
