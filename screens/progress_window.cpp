#include "screens/progress_window.h"

#include <string>

namespace talmo {

namespace {

// A text of L characters is centred by starting it at column 40 - L / 2; a
// long one runs over the window's frame.
void PutCentred(CellScreen& screen, int row, std::string_view text) {
  screen.PutChars(row, 40 - static_cast<int>(text.size() / 2), text);
}

}  // namespace

ProgressWindow::ProgressWindow(CellScreen& screen, const Palette& palette, KeySource* keys)
    : screen_(screen),
      keys_(keys),
      window_(screen, palette, Rect{8, 24, 17, 56}),
      lines_(screen, 11),
      records_(screen, 12),
      births_(screen, 13),
      marriages_(screen, 14),
      bar_(screen) {}

void ProgressWindow::Open() {
  window_.Show();
  screen_.PutChars(11, 25, "Lines Processed :             0");
  screen_.PutChars(12, 25, "Individuals :                 0");
  screen_.PutChars(16, 25, "0%      .     50%     .    100%");
}

void ProgressWindow::Erase() { window_.Erase(); }

void ProgressWindow::Converting(const ConversionHeading& heading) {
  igi_ = heading.kind == IndexKind::IGI;
  PutCentred(screen_, 8, "Processing " + std::string(heading.input_file_name) + (igi_ ? " (IGI)" : " (SSID)"));
  PutCentred(screen_, 9, "to " + std::string(heading.output_name));
  if (igi_) {
    screen_.PutChars(13, 25, "Births :                      0");
    screen_.PutChars(14, 25,
                     heading.duplicate_spouses ? "Marriages (Double) :          0" : "Marriages :                   0");
  }
  bar_.Start(heading.input_size);
}

void ProgressWindow::ShowCounts(const ProgressCounts& counts) {
  lines_.Show(counts.lines_read);
  records_.Show(counts.records);
  if (igi_) {
    births_.Show(counts.births);
    marriages_.Show(counts.marriages);
  }
  bar_.Update(counts.bytes_read);
}

void ProgressWindow::Closing(std::string_view output_file_name) {
  screen_.PutChars(15, 24, std::string(33, ' '));
  std::string text = "Closing ";
  text += output_file_name;
  if (text.size() > 33) text.resize(33);
  PutCentred(screen_, 15, text);
  if (keys_ != nullptr) keys_->Present();
}

}  // namespace talmo
