#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "input/byte_sink.h"
#include "writers/row_writer.h"

// A Lotus 1-2-3 worksheet: BOF, with headers a column width and a title
// label per wanted field in row 0, then one row of text labels per record,
// then EOF. Row numbers are 16 bits, so rows past 65535 are not written
// (they would overwrite the first rows); how many records were left out is
// said once on the notes stream at the end.
namespace talmo {

class WorksheetWriter final : public RowWriter {
 public:
  WorksheetWriter(ByteSink& sink, const FieldSet& fields, const Settings& settings, std::ostream* notes);
  void WriteHeader() override;
  void WriteRow(const FieldValues& values) override;
  void WriteTrailer() override;
  // The rows were numbered where they were made; here they follow this
  // file's rows, and those past the last row are left out.
  void TakeMade(std::span<char> bytes, const Keeper& keeper, std::int64_t made_before, std::int64_t records) override;

 private:
  // Each writes one worksheet record at `out` and answers where it ended.
  char* PutLabel(char* out, int column, std::string_view text) const;
  static char* PutColumnWidth(char* out, int column, int width);
  void Flush(const char* end);

  ByteSink& sink_;
  FieldSet fields_;
  const Settings& settings_;
  std::ostream* notes_;
  int columns_ = 0;            // wanted fields, one column each
  std::int64_t row_ = 0;       // the row number of the next row to write
  std::int64_t left_out_ = 0;  // records that found no row
  std::string bytes_;          // sized for the largest row once
};

}  // namespace talmo
