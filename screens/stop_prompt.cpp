#include "screens/stop_prompt.h"

namespace talmo {

bool StopPrompt::StopRequested() {
  if (!keys_.KeyWaiting()) return false;
  std::uint16_t key = keys_.ReadKey();
  if (key != kKeyEsc) return false;
  box_.SetLabels({"Continue", "Next file", ""});
  int choice = key;  // out of range: "Continue" is highlighted
  box_.Ask("Processing Stopped", 2, choice);
  return choice == 2;
}

}  // namespace talmo
