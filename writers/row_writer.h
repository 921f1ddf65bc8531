#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "text/character_set.h"
#include "writers/field_set.h"
#include "writers/record_writer.h"

// A format that writes each record as a row of its wanted fields. Writers
// take a byte sink, so each is tested alone in memory. The record kind is
// fixed when the writer is made (its FieldSet). The call order and the
// numbers are those of RecordWriter.
namespace talmo {

class RowWriter {
 public:
  virtual ~RowWriter() = default;
  virtual void WriteHeader() = 0;
  virtual void WriteRow(const FieldValues& values, RecordPlace place) = 0;
  virtual void WriteTrailer(std::int64_t rows) = 0;
  virtual void Finish() {}
  // A combined output's next input begins: its values are in `characters`.
  virtual void NextSource(CharacterSet) {}
  virtual std::int64_t RowCapacity() const { return std::numeric_limits<std::int64_t>::max(); }
  // RecordWriter::PutRows, for a format whose rows are made ahead but do
  // not stand alone: the writer sets what their place changes in their
  // bytes. (Rows that stand alone go into the file as they are.)
  virtual void PutRows(std::string_view /*bytes*/, std::int64_t /*first_row*/, std::int64_t /*rows*/) {
    throw std::logic_error("rows made ahead, for a writer that cannot place them");
  }
};

}  // namespace talmo
