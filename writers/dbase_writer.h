#pragma once

#include <cstdint>
#include <string>

#include "input/byte_sink.h"
#include "platform/clock.h"
#include "writers/row_writer.h"

// A dBase III table: a 32-byte table header, a descriptor per wanted field
// (all character fields), 0x0D, fixed-length records each led by its
// deletion flag, 0x1A. The record count in the header is filled in at the
// end, so a table whose conversion was stopped keeps the count 0.
namespace talmo {

class DbaseWriter final : public RowWriter {
 public:
  DbaseWriter(ByteSink& sink, const FieldSet& fields, Clock& clock, const std::int64_t& record_count);
  void WriteHeader() override;
  void WriteRow(const FieldValues& values) override;
  void WriteTrailer() override;
  // A row depends on its record alone.
  void TakeMade(std::span<char> bytes, const Keeper& keeper, std::int64_t, std::int64_t) override {
    sink_.PutKept(keeper, std::string_view(bytes.data(), bytes.size()));
  }

 private:
  ByteSink& sink_;
  FieldSet fields_;
  Clock& clock_;
  const std::int64_t& record_count_;
  std::size_t columns_ = 0;        // wanted fields
  std::size_t record_length_ = 1;  // the deletion flag and the wanted fields
  std::string bytes_;
};

}  // namespace talmo
