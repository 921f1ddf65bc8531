#pragma once

#include "igi/igi_record.h"

// Where the IGI rules hand each finished index entry. The conversion writes
// it through the file's writer and counts it; a conversion thread keeps its
// rows aside for the thread that writes the file.
namespace talmo {

class IgiOutput {
 public:
  virtual ~IgiOutput() = default;
  // A christening or birth entry; the record carries no spouse.
  virtual void Birth(const IgiRecord& record) = 0;
  // A marriage entry; the record carries no parents. It may be written a
  // second time from the spouse's side, which changes the record (the
  // rules clear it next anyway).
  virtual void Marriage(IgiRecord& record) = 0;
  // The end of the input.
  virtual void Trailer() = 0;
};

}  // namespace talmo
