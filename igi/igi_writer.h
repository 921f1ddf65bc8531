#pragma once

#include <cstdint>
#include <span>

#include "input/byte_sink.h"

#include "igi/igi_record.h"

// What the IGI converter hands its records to. Call order for one output
// file: WriteHeader at most once, before anything else (the converter
// decides whether the format wants it); WriteRecord once per record, which
// reads the record and never changes it; WriteTrailer once at the end of
// the input, never when the user stopped the file.
namespace talmo {

class IgiWriter {
 public:
  virtual ~IgiWriter() = default;
  virtual void WriteHeader() = 0;
  virtual void WriteRecord(const IgiRecord& record) = 0;
  virtual void WriteTrailer() = 0;
  // Bytes of `records` records made by another writer like this one (on
  // another thread, where `made_before` records had been made before them),
  // put into this file as its next records: numbers in them are made this
  // file's. May change the bytes. Only where TakesMade is true.
  virtual bool TakesMade() const { return false; }
  virtual void TakeMade(std::span<char> bytes, const Keeper& keeper, std::int64_t made_before, std::int64_t records) {
    (void)bytes, (void)keeper, (void)made_before, (void)records;
  }
};

}  // namespace talmo
