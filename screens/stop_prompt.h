#pragma once

#include "conversion/stop_signal.h"
#include "platform/key_source.h"
#include "screens/choice_box.h"

// Esc between two lines of a conversion offers to stop the file: "Processing
// Stopped", with "Continue" highlighted. Any other key is taken and
// ignored, one per line read.
namespace talmo {

class StopPrompt final : public StopSignal {
 public:
  StopPrompt(KeySource& keys, ChoiceBox& box) : StopSignal(keys.Interactive()), keys_(keys), box_(box) {}
  bool Pending() override { return keys_.KeyWaiting(); }
  bool StopRequested() override;

 private:
  KeySource& keys_;
  ChoiceBox& box_;
};

}  // namespace talmo
