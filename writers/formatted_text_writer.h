#pragma once

#include <string>
#include <vector>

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
  // Writes one line of texts.
  template <typename Text>
  void WriteLine(Text text_of);

  // A wanted field's place in the line, worked out once from the layout.
  struct Piece {
    int field = 0;
    std::size_t width = 0;  // characters of the text kept, blank-padded
    std::size_t step = 0;   // the width and the gap after it
  };

  ByteSink& sink_;
  FieldSet fields_;
  std::vector<Piece> pieces_;
  std::size_t line_length_ = 0;  // the pieces without the line end
};

}  // namespace talmo
