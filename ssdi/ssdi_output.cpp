#include "ssdi/ssdi_output.h"

#include "input/progress_display.h"

namespace talmo {

void SsdiRecordOutput::CountRecord() {
  ++record_count_;
  if (progress_ != nullptr) progress_->records.Show(record_count_);
}

}  // namespace talmo
