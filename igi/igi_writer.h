#pragma once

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
};

}  // namespace talmo
