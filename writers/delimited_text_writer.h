#pragma once

#include <string>

#include "output/byte_sink.h"
#include "writers/row_writer.h"

// Delimited text: each wanted field's text unchanged, the field delimiter
// between fields and the record delimiter after the last; no line ends of
// its own; the file ends with 0x1A.
namespace talmo {

class DelimitedTextWriter final : public RowWriter {
 public:
  DelimitedTextWriter(ByteSink& sink, const FieldSet& fields, const Settings& settings);
  void WriteHeader() override;
  void WriteRow(const FieldValues& values, RecordPlace place) override;
  void WriteTrailer(std::int64_t rows) override;

 private:
  // Writes one row of texts none longer than `longest`.
  template <typename Text>
  void Write(Text text_of, std::size_t longest);

  ByteSink& sink_;
  FieldSet fields_;
  const Settings& settings_;
  std::string row_;  // room for the longest row so far
};

}  // namespace talmo
