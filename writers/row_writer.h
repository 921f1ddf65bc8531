#pragma once

#include <cstdint>
#include <span>

#include "input/byte_sink.h"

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
  // Bytes of `records` rows made by another writer like this one (on
  // another thread, where `made_before` rows had been made before them),
  // put as this file's next rows; numbers in them are made this file's.
  // May change the bytes.
  virtual void TakeMade(std::span<char> bytes, const Keeper& keeper, std::int64_t made_before, std::int64_t records) = 0;
};

}  // namespace talmo
