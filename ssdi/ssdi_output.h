#pragma once

#include <cstdint>

#include "ssdi/ssdi_record.h"
#include "ssdi/ssdi_writer.h"

// Where the SSDI rules hand each finished individual. The usual output
// writes it through the writer of the output type and shows the count; a
// conversion thread keeps its records aside for the thread that writes the
// file.
namespace talmo {

struct ProgressDisplay;

class SsdiOutput {
 public:
  virtual ~SsdiOutput() = default;
  virtual void Record(const SsdiRecord& record) = 0;
  virtual void Trailer() = 0;
};

// Writes records and keeps the count on the progress display (none for a
// conversion thread's own writing, which nobody sees).
class SsdiRecordOutput final : public SsdiOutput {
 public:
  SsdiRecordOutput(SsdiWriter& writer, ProgressDisplay* progress, std::int64_t& record_count)
      : writer_(writer), progress_(progress), record_count_(record_count) {}

  void Record(const SsdiRecord& record) override {
    writer_.WriteRecord(record);
    CountRecord();
  }
  void Trailer() override { writer_.WriteTrailer(); }
  // The count of a record written elsewhere.
  void CountRecord();

 private:
  SsdiWriter& writer_;
  ProgressDisplay* progress_;
  std::int64_t& record_count_;
};

}  // namespace talmo
