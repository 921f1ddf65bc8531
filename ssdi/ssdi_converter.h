#pragma once

#include <cstdint>

#include "config/settings.h"
#include "ssdi/ssdi_writer.h"

// Converts one SSDI extract from top to bottom in this thread, writing one
// record per individual (the rules are in ssdi_rules.h).
namespace talmo {

class InputChannel;
class StopCheck;
struct ProgressDisplay;

// The start of every SSDI output file: the header, where the output type has one.
void BeginSsdiFile(SsdiWriter& writer, const Settings& settings);

class SsdiConverter {
 public:
  SsdiConverter(InputChannel& input, const Settings& settings, ProgressDisplay& progress, StopCheck& stop,
                SsdiWriter& writer, std::int64_t& record_count);

  // Reads the open input to its end (the pending record and the trailer are
  // written) or until the user stops the file (neither is written).
  void Convert();

 private:
  InputChannel& input_;
  const Settings& settings_;
  ProgressDisplay& progress_;
  StopCheck& stop_;
  SsdiWriter& writer_;
  std::int64_t& record_count_;
};

}  // namespace talmo
