#pragma once

#include <string>

#include "output/byte_sink.h"
#include "writers/row_writer.h"

// Formatted text: one line of fixed columns per record, each wanted field
// fitted to its width and followed by its gap; CR LF after every line; the
// file ends with 0x1A.
namespace talmo {

class FormattedTextWriter final : public RowWriter {
 public:
  FormattedTextWriter(ByteSink& sink, const FieldSet& fields);
  void WriteHeader() override;
  void WriteRow(const FieldValues& values, RecordPlace place) override;
  void WriteTrailer(std::int64_t rows) override;

 private:
  template <typename Text>
  void WriteLine(Text text_of);

  ByteSink& sink_;
  FieldSet fields_;
  std::string row_;  // sized once for the longest line
};

}  // namespace talmo
