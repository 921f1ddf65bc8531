#pragma once

#include <string>
#include <vector>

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
  // Writes one row of texts none longer than `longest`, each readable 16
  // bytes on (as values are).
  template <typename Text>
  void Write(Text text_of, std::size_t longest);

  ByteSink& sink_;
  FieldSet fields_;
  std::vector<int> wanted_;  // the wanted fields, in order
  // The delimiters, each followed by room to be read 16 bytes on.
  std::string field_delimiter_;
  std::string record_delimiter_;
  std::size_t field_size_ = 0;
  std::size_t record_size_ = 0;
};

}  // namespace talmo
