#include "igi/igi_output.h"

#include <utility>

#include "input/progress_display.h"

namespace talmo {

void IgiRecordOutput::Birth(const IgiRecord& record) {
  writer_.WriteRecord(record);
  CountBirth();
}

void IgiRecordOutput::Marriage(IgiRecord& record) {
  writer_.WriteRecord(record);
  if (duplicate_spouses_) {
    // The same marriage once more, from the spouse's side, numbered like
    // the first: the count rises only after both.
    record.Sex = record.Sex == 'M' ? 'F' : record.Sex == 'F' ? 'M' : ' ';
    std::swap(record.GivenName, record.SpouseGiven);
    std::swap(record.Surname, record.SpouseSurname);
    writer_.WriteRecord(record);
  }
  CountMarriage();
}

void IgiRecordOutput::CountBirth() {
  ++birth_count_;
  ++record_count_;
  if (progress_ == nullptr) return;
  progress_->records.Show(record_count_);
  progress_->births.Show(birth_count_);
}

void IgiRecordOutput::CountMarriage() {
  ++marriage_count_;
  record_count_ += duplicate_spouses_ ? 2 : 1;
  if (progress_ == nullptr) return;
  progress_->records.Show(record_count_);
  progress_->marriages.Show(marriage_count_);
}

}  // namespace talmo
