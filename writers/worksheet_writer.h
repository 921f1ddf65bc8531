#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "output/byte_sink.h"
#include "writers/row_writer.h"

// A Lotus 1-2-3 worksheet: BOF, with headers a column width and a title
// label per wanted field in row 0, then one row of text labels per record,
// then EOF. Row numbers are 16 bits, so rows past 65535 are not written
// (they would overwrite the first rows); how many records were left out is
// said once on the notes stream at the end. A row's number is the title row
// (when titles are wanted) plus the rows before it, put into every cell.
namespace talmo {

class WorksheetWriter final : public RowWriter {
 public:
  WorksheetWriter(ByteSink& sink, const FieldSet& fields, const Settings& settings, std::ostream* notes);
  void WriteHeader() override;
  void WriteRow(const FieldValues& values, RecordPlace place) override;
  void WriteTrailer(std::int64_t rows) override;
  std::int64_t RowCapacity() const override;

 private:
  // Each writes one worksheet record at `out` and answers where it ended.
  char* PutLabel(char* out, int column, std::int64_t row, std::string_view text) const;
  static char* PutColumnWidth(char* out, int column, int width);
  void Flush(const char* end);

  ByteSink& sink_;
  FieldSet fields_;
  const Settings& settings_;
  std::ostream* notes_;
  int columns_ = 0;     // wanted fields, one column each
  int title_rows_ = 0;  // 1 when the title row is written
  std::string bytes_;   // sized for the largest row once
};

}  // namespace talmo
