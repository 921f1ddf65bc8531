#pragma once

#include <cstdint>

#include "igi/igi_record.h"
#include "igi/igi_writer.h"

// Where the IGI rules hand each finished index entry. The usual output
// writes it through the writer of the output type and shows the counts; a
// conversion thread keeps its entries aside for the thread that writes the
// file.
namespace talmo {

struct ProgressDisplay;

class IgiOutput {
 public:
  virtual ~IgiOutput() = default;
  // A christening or birth entry; the record carries no spouse.
  virtual void Birth(const IgiRecord& record) = 0;
  // A marriage entry; the record carries no parents. It may be written a
  // second time from the spouse's side, which changes the record (the
  // rules clear it next anyway).
  virtual void Marriage(IgiRecord& record) = 0;
  virtual void Trailer() = 0;
};

// Writes entries as records and keeps the counts on the progress display
// (none for a conversion thread's own writing, which nobody sees).
class IgiRecordOutput final : public IgiOutput {
 public:
  IgiRecordOutput(IgiWriter& writer, ProgressDisplay* progress, bool duplicate_spouses,
                  std::int64_t& record_count)
      : writer_(writer), progress_(progress), duplicate_spouses_(duplicate_spouses), record_count_(record_count) {}

  void Birth(const IgiRecord& record) override;
  void Marriage(IgiRecord& record) override;
  void Trailer() override { writer_.WriteTrailer(); }

  // The counts of an entry whose record was written elsewhere (the bytes of
  // both sides of a duplicated marriage included).
  void CountBirth();
  void CountMarriage();

  std::int64_t BirthCount() const { return birth_count_; }
  std::int64_t MarriageCount() const { return marriage_count_; }

 private:
  IgiWriter& writer_;
  ProgressDisplay* progress_;
  bool duplicate_spouses_;
  std::int64_t& record_count_;
  std::int64_t birth_count_ = 0;
  std::int64_t marriage_count_ = 0;
};

}  // namespace talmo
