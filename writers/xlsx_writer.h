#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "output/byte_sink.h"
#include "text/unicode_values.h"
#include "writers/row_writer.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// An Excel workbook made by libxlsxwriter in its constant-memory mode: a
// row per record, every value a text cell decoded from the extract's
// character set (numbers, ZIP codes and dates stay as written), an empty
// value no cell; each wanted field's width is its column's width. With
// headers the first row holds the titles in bold, the panes are frozen
// below it and it carries an autofilter. A sheet full, the rows go on in
// the next one, the titles again at its top, which is said on the notes
// stream.
//
// The library writes a file of its own, so the workbook is made in a
// temporary file ($TMPDIR or /tmp), whose bytes go into the sink when the
// file ends; the temporary is removed whatever happens. A stopped file
// (no trailer) stays empty. Rows are made in order on one thread.
namespace talmo {

class XlsxWriter final : public RowWriter {
 public:
  // Rows a sheet holds, titles included.
  static constexpr std::int64_t kSheetRows = 1048576;

  XlsxWriter(ByteSink& sink, const FieldSet& fields, bool titles, CharacterSet characters, std::ostream* notes,
             std::int64_t sheet_rows = kSheetRows);
  ~XlsxWriter() override;
  XlsxWriter(const XlsxWriter&) = delete;
  XlsxWriter& operator=(const XlsxWriter&) = delete;

  // Makes the workbook and its first sheet: called for every file.
  void WriteHeader() override;
  void WriteRow(const FieldValues& values, RecordPlace place) override;
  // Closes the workbook and copies it into the sink.
  void WriteTrailer(std::int64_t rows) override;

 private:
  void AddSheet();
  void EndSheet();
  [[noreturn]] void Fail() const;

  ByteSink& sink_;
  FieldSet fields_;
  bool titles_;
  UnicodeValues unicode_;
  std::ostream* notes_;
  std::int64_t sheet_rows_;
  std::vector<int> columns_;  // the wanted fields' indexes, a column each
  std::string path_;          // the temporary file; empty once removed
  lxw_workbook* workbook_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* bold_ = nullptr;
  int sheets_ = 0;
  std::int64_t next_row_ = 0;  // in the current sheet
  std::string cell_;           // a value, terminated
};

}  // namespace talmo
