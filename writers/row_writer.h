#pragma once

#include <cstdint>
#include <limits>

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
  virtual std::int64_t RowCapacity() const { return std::numeric_limits<std::int64_t>::max(); }
  // True when a row's bytes depend on its values alone (not on its number
  // nor on the rows before it), each row goes into the sink whole as it is
  // written, nothing comes between the header and the trailer but rows, and
  // rows say nothing in the notes: rows made by another writer of the
  // format, on a sink of its own, are then the same bytes.
  virtual bool RowsStandAlone() const { return false; }
};

}  // namespace talmo
