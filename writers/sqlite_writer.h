#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unfinished_file.h"
#include "text/unicode_values.h"
#include "writers/row_writer.h"
#include "writers/source_columns.h"
#include "writers/sqlite_library.h"
#include "writers/unicode_columns.h"
#include "writers/writer_factory.h"

// A SQLite database: one table, `igi` or `ssdi`, with a TEXT column per
// column of the Unicode outputs (unicode_columns.h), named as the dBase
// table names its field (the ISO dates EVENT_ISO, BIRTH_ISO, DEATH_ISO); a
// row per record, each value decoded into UTF-8 and trimmed, an empty one
// NULL. Beside the table a view, `igi_titled` or `ssdi_titled`, shows the
// same columns under the titles the CSV and the workbook give them, for a
// database browser.
//
// SQLite makes the file itself, by name, in one transaction. For an output
// on this machine that is the file the output channel made to take the
// output's place (WriterContext::host_path), which the channel renames over
// the output once the database is closed; for an output in memory it is a
// file of its own in $TMPDIR (unfinished_file.h) whose bytes go into the
// sink when the file ends (Finish, also after a stop). A signal or an I/O
// error removes the unfinished database and leaves the output as it was;
// an error then ends the program as every file failure does.
namespace talmo {

// The names of the tables and views this program makes in a database;
// anything else in an existing database is another's work.
inline constexpr std::string_view kOurDatabaseObjects[] = {"igi", "igi_titled", "ssdi", "ssdi_titled", "sources"};

// What an existing database at `host_path` holds besides kOurDatabaseObjects
// (and SQLite's own), as "table research, view notes"; empty when it holds
// nothing else, is empty or is no database that can be read.
std::string OthersInDatabase(const std::string& host_path);

class SqliteWriter final : public RowWriter {
 public:
  // The view of `table`'s titles.
  static std::string_view TitledViewOf(std::string_view table);

  SqliteWriter(const WriterContext& context, const FieldSet& fields, std::string_view table);
  ~SqliteWriter() override;
  SqliteWriter(const SqliteWriter&) = delete;
  SqliteWriter& operator=(const SqliteWriter&) = delete;

  // The table is made at the first of these calls, whichever it is.
  void WriteHeader() override;
  void WriteRow(const FieldValues& values, RecordPlace place) override;
  // Nothing more to write: the database ends at Finish.
  void WriteTrailer(std::int64_t rows) override;
  void Finish() override;
  void NextSource(CharacterSet characters) override;

  // A combined database: this writer's table goes into the database of
  // `owner`, the writer of the other kind, which must be begun before
  // this one and finished after it.
  void ShareDatabaseOf(SqliteWriter& owner) { owner_ = &owner; }
  // One row of the table `sources`, made with the first.
  void AddSource(const SourceRow& row);

 private:
  void Begin();
  void Run(const char* sql, std::string_view operation);
  // Checks a SQLite result; any other than `wanted` ends the program.
  void Check(int result, int wanted, std::string_view operation);
  // Lets go of the database, leaving its file.
  void Close();

  ByteSink& sink_;
  std::string table_;
  std::string host_path_;
  std::string output_name_;
  FileSystem* fs_;
  std::ostream* notes_;
  const SourceColumns* source_;    // a combined output's leading columns
  SqliteWriter* owner_ = nullptr;  // of the database this table shares
  bool sources_made_ = false;
  // The columns, each with a decoder of its own, so that a row's decoded
  // values all stay in place until it is inserted.
  std::vector<UnicodeColumn> columns_;
  ColumnValues column_values_;
  std::vector<UnicodeValues> decoders_;
  SqliteLibrary sqlite_;  // loaded when the database is begun
  UnfinishedFile file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  bool begun_ = false;
  bool finished_ = false;
};

}  // namespace talmo
