#pragma once

#include <cstdint>
#include <string_view>

#include "conversion/index_kind.h"

// What a conversion tells whoever shows it. The conversion never draws: it
// counts, and hands the counts to this interface; the progress window draws
// them, and a run without a screen may show nothing.
//
// Call order for one file: Converting once, when the kind is known and the
// conversion starts; then ShowCounts, any number of times, with the counts after
// the lines read so far (never a mix of two moments). ShowCounts is called at a
// bounded rate while lines are read, always before the user can be asked
// anything (so a question sees the counts of that moment), and once at the
// end of the file or when the file is stopped. Closing, last, when the
// file's library still has to finish it (a workbook, a database), which
// may take seconds after the last line or a stop.
namespace talmo {

struct ProgressCounts {
  std::int64_t lines_read = 0;  // lines handed to the converter
  std::int64_t bytes_read = 0;  // their characters, and 2 for each line end
  std::int64_t records = 0;     // records written to the output file
  std::int64_t births = 0;      // IGI christening and birth entries
  std::int64_t marriages = 0;   // IGI marriage entries
  std::int64_t lines_cut = 0;   // of the lines read, those longer than kMaxText characters
  bool operator==(const ProgressCounts&) const = default;
};

struct ConversionHeading {
  std::string_view input_file_name;  // the file name part of the input
  std::string_view output_name;      // the output's full name
  IndexKind kind = IndexKind::IGI;
  bool duplicate_spouses = false;  // marriages are written from both sides
  std::int64_t input_size = 1;     // bytes, at least 1
};

class ConversionProgress {
 public:
  virtual ~ConversionProgress() = default;
  virtual void Converting(const ConversionHeading& heading) = 0;
  virtual void ShowCounts(const ProgressCounts& counts) = 0;
  virtual void Closing(std::string_view /*output_file_name*/) {}
};

class NoProgress final : public ConversionProgress {
 public:
  void Converting(const ConversionHeading&) override {}
  void ShowCounts(const ProgressCounts&) override {}
};

}  // namespace talmo
