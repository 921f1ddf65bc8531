#pragma once

#include <cstdint>

#include "conversion/conversion_progress.h"

// The counts of one file's conversion, kept by the two sides that know them
// (the lines read by the walk through the lines, the records by the output
// that writes them) and shown together as one moment.
namespace talmo {

class ProgressMeter {
 public:
  // Lines between two showings while a file is read: often enough for any
  // screen, rare enough to cost nothing per line.
  static constexpr int kLinesPerShow = 4096;

  explicit ProgressMeter(ConversionProgress& progress) : progress_(progress) {}

  // The records, births and marriages; the output counts them here.
  ProgressCounts& Counts() { return counts_; }
  const ProgressCounts& Counts() const { return counts_; }

  // Shows the counts with the lines read so far.
  void Show(std::int64_t lines_read, std::int64_t bytes_read, std::int64_t lines_cut) {
    counts_.lines_read = lines_read;
    counts_.bytes_read = bytes_read;
    counts_.lines_cut = lines_cut;
    progress_.ShowCounts(counts_);
  }

 private:
  ConversionProgress& progress_;
  ProgressCounts counts_;
};

}  // namespace talmo
