#include "screens/progress_window.h"

namespace talmo {

ProgressWindow::ProgressWindow(CellScreen& screen, const Palette& palette)
    : screen_(screen), window_(screen, palette, Rect{8, 24, 17, 56}) {}

void ProgressWindow::Show() {
  window_.Show();
  screen_.PutChars(11, 25, "Lines Processed :             0");
  screen_.PutChars(12, 25, "Individuals :                 0");
  screen_.PutChars(16, 25, "0%      .     50%     .    100%");
}

void ProgressWindow::Erase() { window_.Erase(); }

bool StopPrompt::StopRequested() {
  if (!keys_.KeyWaiting()) return false;
  std::uint16_t key = keys_.ReadKey();
  if (key != kKeyEsc) return false;
  box_.labels[0] = "Continue";
  box_.labels[1] = "Next file";
  int choice = key;  // out of range: "Continue" is highlighted
  box_.Ask("Processing Stopped", 2, choice);
  return choice == 2;
}

}  // namespace talmo
