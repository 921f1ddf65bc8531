#include "screens/progress_display.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "text/text_services.h"

namespace talmo {

namespace {
constexpr int kBarRow = 17;
constexpr int kBarColumn = 25;
constexpr int kBarCells = 31;
constexpr unsigned char kShadedBlock = 177;
}  // namespace

void ScreenCounter::ShowCarried(std::int64_t value) {
  const std::int64_t step = value - shown_;
  if (shown_ < 0 || step < 1 || step > 9) {
    ShowAll(value);
    return;
  }
  // Add the step in place, like an odometer: the last digit wraps and the
  // carry moves the digits before it that it reaches.
  const int last = digits_[9] - '0' + static_cast<int>(step);  // the last digit is always a digit here
  digits_[9] = static_cast<char>('0' + last % 10);
  int i = 8;
  if (last >= 10) {
    while (i >= 0 && digits_[i] == '9') digits_[i--] = '0';
    if (i < 0) {
      ShowAll(value);
      return;
    }
    digits_[i] = digits_[i] == ' ' ? '1' : static_cast<char>(digits_[i] + 1);
    --i;
  }
  shown_ = value;
  room_ = '9' - digits_[9];
  screen_.PutCharsAt(first_cell_ < 0 ? -1 : first_cell_ + i + 1,
                     std::string_view(digits_ + i + 1, static_cast<std::size_t>(9 - i)));
}

void ScreenCounter::ShowAll(std::int64_t value) {
  std::string text = LongText(value);
  shown_ = value;
  if (text.size() > 10 || value < 0) {
    // Too wide for the odometer: write it whole and count afresh next time.
    shown_ = -1;
    room_ = 0;
    screen_.PutChars(row_, kColumn, std::string(text.size() < 10 ? 10 - text.size() : 0, ' ') + text);
    return;
  }
  std::fill(digits_, digits_ + 10, ' ');
  std::copy(text.begin(), text.end(), digits_ + (10 - text.size()));
  FindRoom();
  screen_.PutChars(row_, kColumn, std::string_view(digits_, 10));
}

void ScreenCounter::FindRoom() {
  const char last = digits_[9];
  room_ = shown_ >= 0 && last >= '0' && last <= '9' ? '9' - last : 0;
}

int ProgressBar::CellsFor(std::int64_t bytes_read, std::int64_t input_size) {
  double share = static_cast<double>(bytes_read) / static_cast<double>(input_size) * kBarCells;
  if (!(share >= 0)) return 0;
  if (share >= kBarCells) return kBarCells;
  return static_cast<int>(share);
}

void ProgressBar::Start(std::int64_t input_size) {
  input_size_ = input_size < 1 ? 1 : input_size;
  cells_ = 0;
  next_threshold_ = 0;
}

void ProgressBar::Grow(std::int64_t bytes_read) {
  int cells = CellsFor(bytes_read, input_size_);
  if (cells > cells_) {
    screen_.PutRepeated(kBarRow, kBarColumn, cells, kShadedBlock);
    cells_ = cells;
  }
  if (cells_ >= kBarCells) {
    next_threshold_ = std::numeric_limits<std::int64_t>::max();
    return;
  }
  // The smallest byte count that gives one more cell, found from an estimate
  // and corrected with the exact formula.
  double estimate = std::ceil(static_cast<double>(cells_ + 1) * static_cast<double>(input_size_) / kBarCells);
  std::int64_t t = static_cast<std::int64_t>(estimate);
  while (CellsFor(t, input_size_) <= cells_) ++t;
  while (t > bytes_read + 1 && CellsFor(t - 1, input_size_) > cells_) --t;
  next_threshold_ = t;
}

}  // namespace talmo
