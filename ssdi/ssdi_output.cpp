#include "ssdi/ssdi_output.h"

#include "input/progress_display.h"

namespace talmo {

void SsdiRecordOutput::CountRecord() {
  ++record_count_;
  progress_.records.Show(record_count_);
}

}  // namespace talmo
