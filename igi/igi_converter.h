#pragma once

#include <cstdint>

#include "config/settings.h"
#include "igi/igi_writer.h"

// Converts one IGI extract from top to bottom in this thread, writing one
// record per index entry (the rules are in igi_rules.h).
namespace talmo {

class CellScreen;
class InputChannel;
class StopCheck;
struct ProgressDisplay;

// The start of every IGI output file: the header (where the output type has
// one) and the count labels of the progress window.
void BeginIgiFile(IgiWriter& writer, const Settings& settings, CellScreen& screen);

class IgiConverter {
 public:
  IgiConverter(InputChannel& input, const Settings& settings, ProgressDisplay& progress, StopCheck& stop,
               IgiWriter& writer, std::int64_t& record_count);

  // Reads the open input to its end (then writes the trailer) or until the
  // user stops the file (then returns at once, without a trailer).
  void Convert();

  std::int64_t BirthCount() const { return birth_count_; }
  std::int64_t MarriageCount() const { return marriage_count_; }

 private:
  InputChannel& input_;
  const Settings& settings_;
  ProgressDisplay& progress_;
  StopCheck& stop_;
  IgiWriter& writer_;
  std::int64_t& record_count_;
  std::int64_t birth_count_ = 0;
  std::int64_t marriage_count_ = 0;
};

}  // namespace talmo
