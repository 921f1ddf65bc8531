#pragma once

#include "writers/field_set.h"

// A format that writes each record as a row of its wanted fields. Writers
// take a byte sink, so each is tested alone in memory. The record kind is
// fixed when the writer is made (its FieldSet).
namespace talmo {

class RowWriter {
 public:
  virtual ~RowWriter() = default;
  virtual void WriteHeader() = 0;
  virtual void WriteRow(const FieldValues& values) = 0;
  virtual void WriteTrailer() = 0;
};

}  // namespace talmo
