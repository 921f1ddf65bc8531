#pragma once

#include <cstdint>
#include <span>

#include "input/byte_sink.h"

#include "ssdi/ssdi_record.h"

// What the SSDI converter hands its records to; the same call order as for
// IGI records: WriteHeader at most once first, WriteRecord per record (the
// record is only read), WriteTrailer once at the end of the input, never
// after a stop.
namespace talmo {

class SsdiWriter {
 public:
  virtual ~SsdiWriter() = default;
  virtual void WriteHeader() = 0;
  virtual void WriteRecord(const SsdiRecord& record) = 0;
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
