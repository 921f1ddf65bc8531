#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output/byte_sink.h"
#include "platform/clock.h"
#include "writers/row_writer.h"

// A dBase III table: a 32-byte table header, a descriptor per wanted field
// (all character fields), 0x0D, fixed-length records each led by its
// deletion flag, 0x1A. The record count in the header is filled in at the
// end, so a table whose conversion was stopped keeps the count 0.
namespace talmo {

class DbaseWriter final : public RowWriter {
 public:
  DbaseWriter(ByteSink& sink, const FieldSet& fields, Clock& clock);
  void WriteHeader() override;
  void WriteRow(const FieldValues& values, RecordPlace place) override;
  // The record count goes into the header.
  void WriteTrailer(std::int64_t rows) override;

 private:
  ByteSink& sink_;
  FieldSet fields_;
  Clock& clock_;
  // A wanted field and its length in a record, worked out once.
  struct Piece {
    int field = 0;
    std::size_t length = 0;
  };
  std::vector<Piece> pieces_;
  std::size_t columns_ = 0;        // wanted fields
  std::size_t record_length_ = 1;  // the deletion flag and the wanted fields
  std::string bytes_;              // the header
};

}  // namespace talmo
