#pragma once

#include <string>
#include <vector>

#include "output/byte_sink.h"
#include "text/unicode_values.h"
#include "writers/row_writer.h"
#include "writers/source_columns.h"
#include "writers/unicode_columns.h"

// CSV as RFC 4180 has it, in UTF-8: a byte order mark, then with headers
// the titles as the first record, then a record per row of the Unicode
// outputs' columns (unicode_columns.h), each ended by
// CR LF; fields separated by commas, a field quoted (its quotes doubled)
// when it holds a comma, a quote, CR or LF; a record of one empty field is
// "". A value that begins with =, +, -, @, a tab or CR gets an apostrophe
// before it, so that no spreadsheet runs it as a formula. Every value is
// decoded from the extract's character set and trimmed, never cut to a
// width. No end-of-file byte. A row depends on nothing before it: its rows
// stand alone.
namespace talmo {

class CsvWriter final : public RowWriter {
 public:
  // `source`: a combined output's leading columns (source_columns.h), or none.
  CsvWriter(ByteSink& sink, const FieldSet& fields, bool titles, CharacterSet characters,
            const SourceColumns* source = nullptr);
  // The byte order mark, and the titles when wanted: called for every file.
  void WriteHeader() override;
  void WriteRow(const FieldValues& values, RecordPlace place) override;
  void WriteTrailer(std::int64_t rows) override;
  void NextSource(CharacterSet characters) override;

 private:
  // `end` in the row, with `room` bytes after it (and the LF of the record's
  // end after the last field).
  char* Reserve(char* end, std::size_t room) {
    return static_cast<std::size_t>(limit_ - end) > room ? end : OwnRow(end, room);
  }
  // A row begins in the sink's room of `room` bytes.
  void BeginRow(std::size_t room);
  // The row goes on in the writer's own buffer, which is made to hold its
  // bytes up to `end` (none when null) and `room` more; answers where it
  // goes on.
  char* OwnRow(char* end, std::size_t room);
  // The row made again from its first field, each value decoded, quoted
  // and protected as it must be; answers where it ends.
  [[gnu::noinline]] char* PutEveryField(const FieldValues& values, std::size_t row_room);
  void PutRecord(char* end);
  // The leading columns of a combined output's row, before its fields.
  void PutSourceColumns();

  ByteSink& sink_;
  bool titles_;
  std::vector<UnicodeColumn> columns_;
  ColumnValues column_values_;
  UnicodeValues unicode_;
  std::string row_;  // the rows that are not laid out in the sink's room
  // The row being laid out: in the sink's room, or in row_.
  char* base_ = nullptr;
  char* limit_ = nullptr;
  bool in_sink_ = false;
  const SourceColumns* source_;
  std::string lead_file_;  // the file lead_ names
  std::string lead_;       // its name as a field, with its comma
};

}  // namespace talmo
