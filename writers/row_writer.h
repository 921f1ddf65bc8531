#pragma once

#include <cstdint>
#include <limits>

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
};

}  // namespace talmo
