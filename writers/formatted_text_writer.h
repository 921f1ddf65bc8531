#pragma once

#include <string>

#include "input/byte_sink.h"
#include "writers/row_writer.h"

// Formatted text: one line of fixed columns per record, each wanted field
// fitted to its width and followed by its gap; CR LF after every line; the
// file ends with 0x1A.
namespace talmo {

class FormattedTextWriter final : public RowWriter {
 public:
  FormattedTextWriter(ByteSink& sink, const FieldSet& fields);
  void WriteHeader() override;
  void WriteRow(const FieldValues& values) override;
  void WriteTrailer() override;
  // A row depends on its record alone.
  void TakeMade(std::span<char> bytes, const Keeper& keeper, std::int64_t, std::int64_t) override {
    sink_.PutKept(keeper, std::string_view(bytes.data(), bytes.size()));
  }

 private:
  template <typename Text>
  void WriteLine(Text text_of);

  ByteSink& sink_;
  FieldSet fields_;
  std::string row_;  // sized once for the longest line
};

}  // namespace talmo
