#pragma once

#include <cstdint>
#include <string>

#include "input/byte_sink.h"
#include "writers/row_writer.h"

// A Lotus 1-2-3 worksheet: BOF, with headers a column width and a title
// label per wanted field in row 0, then one row of text labels per record,
// then EOF.
namespace talmo {

class WorksheetWriter final : public RowWriter {
 public:
  WorksheetWriter(ByteSink& sink, const FieldSet& fields, const Settings& settings);
  void WriteHeader() override;
  void WriteRow(const FieldValues& values) override;
  void WriteTrailer() override;

 private:
  ByteSink& sink_;
  FieldSet fields_;
  const Settings& settings_;
  std::int64_t row_ = 0;  // the row number of the next row to write
  std::string bytes_;
};

}  // namespace talmo
