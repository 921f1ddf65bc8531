#pragma once

#include "ssdi/ssdi_record.h"

// Where the SSDI rules hand each finished individual; as for IGI entries
// (igi_output.h).
namespace talmo {

class SsdiOutput {
 public:
  virtual ~SsdiOutput() = default;
  virtual void Record(const SsdiRecord& record) = 0;
  // The end of the input.
  virtual void Trailer() = 0;
};

}  // namespace talmo
