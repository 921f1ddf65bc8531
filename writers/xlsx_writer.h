#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "output/byte_sink.h"
#include "platform/unfinished_file.h"
#include "text/unicode_values.h"
#include "writers/row_writer.h"
#include "writers/source_columns.h"
#include "writers/unicode_columns.h"
#include "writers/writer_factory.h"
#include "writers/xlsx_library.h"

// An Excel workbook made by libxlsxwriter in its constant-memory mode: a
// row per record of the Unicode outputs' columns (unicode_columns.h), in a
// sheet named after the kind ("IGI", "SSDI"); every value a text cell decoded from the extract's
// character set (numbers, ZIP codes and dates stay as written), an empty
// value no cell (text that Excel would read as its _xHHHH_ escape of a
// character is written escaped, so it shows as written); each wanted field's width is its column's width. With
// headers the first row holds the titles in bold, the panes are frozen
// below it and it carries an autofilter. A sheet full, the rows go on in
// the next one, the titles again at its top, which is said on the notes
// stream.
//
// The library writes a file of its own by name. For an output on this
// machine that is the file the output channel made to take the output's
// place (WriterContext::host_path), and the library's temporary files (one
// per sheet, about 13 times the workbook) go in the same directory, not in
// $TMPDIR: they are open files already removed, so nothing of them stays
// whatever ends the program. For an output in memory the workbook is made
// in a temporary file ($TMPDIR or /tmp) whose bytes go into the sink when
// the file ends. Either way it ends at Finish, also when it was stopped
// (it keeps the rows written before the stop). Every call of the library
// that can fail is checked; a failure ends the program as a failed write
// of the output does, naming the output. Rows are made in order on one
// thread.
namespace talmo {

class XlsxWriter final : public RowWriter {
 public:
  // Rows a sheet holds, titles included.
  static constexpr std::int64_t kSheetRows = 1048576;

  // `source`: what the rows come from, as the properties name it (the
  // input's file name, code page 437 as the program's names are); none when
  // empty. `place`: the output's host_path, output_name and fs
  // (writer_factory.h); null for an output in memory that no failure names.
  XlsxWriter(ByteSink& sink, const FieldSet& fields, bool titles, CharacterSet characters, std::ostream* notes,
             std::string_view source = {}, std::int64_t sheet_rows = kSheetRows, const WriterContext* place = nullptr);
  ~XlsxWriter() override;
  XlsxWriter(const XlsxWriter&) = delete;
  XlsxWriter& operator=(const XlsxWriter&) = delete;

  // Makes the workbook and its first sheet: called for every file.
  void WriteHeader() override;
  void WriteRow(const FieldValues& values, RecordPlace place) override;
  void WriteTrailer(std::int64_t rows) override;
  // Closes the workbook and copies it into the sink.
  void Finish() override;
  void NextSource(CharacterSet characters) override { unicode_ = UnicodeValues(characters); }

  // A combined workbook: each row of this writer's sheets is led by the
  // columns of `columns`.
  void LeadWith(const SourceColumns* columns) { source_columns_ = columns; }
  // Its sheets go into the workbook of `owner`, the writer of the other
  // kind, which makes the workbook before them and closes it after this
  // writer's Finish.
  void ShareWorkbookOf(XlsxWriter& owner) { owner_ = &owner; }

 private:
  void AddSheet();
  void SetProperties();
  // The name of sheet number `number` from 1.
  std::string SheetName(int number) const;
  // The workbook and its bold format, made by this writer or its owner.
  void MakeWorkbook();
  void EndSheet();
  // Ends the program for a library call that answered `error`.
  [[noreturn]] void Fail(lxw_error error);
  void Check(lxw_error error) {
    if (error != LXW_NO_ERROR) Fail(error);
  }

  ByteSink& sink_;
  std::string kind_;    // "IGI" or "SSDI"
  std::string source_;  // in UTF-8: the program's names are code page 437
  bool titles_;
  UnicodeValues unicode_;
  std::ostream* notes_;
  std::int64_t sheet_rows_;
  std::string host_path_;    // where the library writes the workbook; empty: file_
  std::string output_name_;  // the output, as a failure names it
  FileSystem* fs_ = nullptr;
  std::vector<UnicodeColumn> columns_;
  ColumnValues column_values_;
  XlsxLibrary library_;  // loaded when the workbook is made
  UnfinishedFile file_;  // the workbook until its bytes are in the sink
  lxw_workbook* workbook_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* bold_ = nullptr;
  bool finished_ = false;
  int sheets_ = 0;
  std::int64_t next_row_ = 0;                      // in the current sheet
  std::string cell_;                               // a value, terminated
  const SourceColumns* source_columns_ = nullptr;  // a combined output's leading columns
  XlsxWriter* owner_ = nullptr;                    // of the workbook these sheets share
};

}  // namespace talmo
