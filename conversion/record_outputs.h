#pragma once

#include "conversion/conversion_progress.h"
#include "igi/igi_output.h"
#include "ssdi/ssdi_output.h"
#include "writers/record_writer.h"

// The outputs that write the entries the rules hand on, through the file's
// writer, and count them. They decide each record's numbers from the rows
// written before it and keep the counts in `counts`.
namespace talmo {

class IgiRecordOutput final : public IgiOutput {
 public:
  IgiRecordOutput(IgiWriter& writer, bool duplicate_spouses, ProgressCounts& counts)
      : writer_(writer), duplicate_spouses_(duplicate_spouses), counts_(counts) {}

  void Birth(const IgiRecord& record) override {
    writer_.WriteRecord(record, {counts_.records + 1, counts_.records});
    CountBirth();
  }
  void Marriage(IgiRecord& record) override {
    const RecordPlace first{counts_.records + 1, counts_.records};
    writer_.WriteRecord(record, first);
    if (duplicate_spouses_) {
      // The same marriage once more, from the spouse's side, with the number
      // of the first: the count rises only after both.
      record.Sex = record.Sex == 'M' ? 'F' : record.Sex == 'F' ? 'M' : ' ';
      record.GivenName.swap(record.SpouseGiven);
      record.Surname.swap(record.SpouseSurname);
      writer_.WriteRecord(record, {first.number, first.row + 1});
    }
    CountMarriage();
  }
  void Trailer() override { writer_.WriteTrailer(counts_.records); }

  // The rows written so far, and how many the writer holds at most: past
  // that it leaves every row out, so an entry is only counted (CountBirth,
  // CountMarriage, or CountMany for a run of them).
  std::int64_t Rows() const { return counts_.records; }
  std::int64_t RowCapacity() const { return writer_.RowCapacity(); }
  void CountBirth() {
    ++counts_.births;
    ++counts_.records;
  }
  void CountMarriage() {
    ++counts_.marriages;
    counts_.records += duplicate_spouses_ ? 2 : 1;
  }
  void CountMany(std::int64_t births, std::int64_t marriages) {
    counts_.births += births;
    counts_.marriages += marriages;
    counts_.records += births + marriages * (duplicate_spouses_ ? 2 : 1);
  }

 private:
  IgiWriter& writer_;
  bool duplicate_spouses_;
  ProgressCounts& counts_;
};

class SsdiRecordOutput final : public SsdiOutput {
 public:
  SsdiRecordOutput(SsdiWriter& writer, ProgressCounts& counts) : writer_(writer), counts_(counts) {}

  void Record(const SsdiRecord& record) override {
    writer_.WriteRecord(record, {counts_.records + 1, counts_.records});
    CountRecord();
  }
  void Trailer() override { writer_.WriteTrailer(counts_.records); }

  std::int64_t Rows() const { return counts_.records; }
  std::int64_t RowCapacity() const { return writer_.RowCapacity(); }
  void CountRecord() { ++counts_.records; }
  void CountMany(std::int64_t records) { counts_.records += records; }

 private:
  SsdiWriter& writer_;
  ProgressCounts& counts_;
};

}  // namespace talmo
