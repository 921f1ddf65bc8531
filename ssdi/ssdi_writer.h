#pragma once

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
};

}  // namespace talmo
