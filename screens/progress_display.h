#pragma once

#include <cstdint>
#include <string_view>

#include "platform/cell_screen.h"

// The counts and the bar of the progress window, written as characters
// straight into the screen (the window's colours stay). Both are cheap to
// update: a count changes only the digits that moved, the bar is redrawn
// only when it grows by a cell.
namespace talmo {

// A count right-justified in 10 columns ending at column 55.
class ScreenCounter {
 public:
  ScreenCounter(CellScreen& screen, int row)
      : screen_(screen),
        row_(row),
        first_cell_(CellScreen::IndexOf(row, kColumn)),
        last_cell_(CellScreen::IndexOf(row, kColumn + 9)) {}
  [[gnu::always_inline]] void Show(std::int64_t value) {
    // A step small enough to need no carry changes the last digit alone.
    const std::int64_t step = value - shown_;
    if (step > 0 && step <= room_) {
      room_ -= static_cast<int>(step);
      shown_ = value;
      char& last = digits_[9];
      last = static_cast<char>(last + step);
      screen_.PutCharAt(last_cell_, static_cast<std::uint8_t>(last));
      return;
    }
    ShowCarried(value);
  }

 private:
  static constexpr int kColumn = 46;
  void ShowCarried(std::int64_t value);
  void ShowAll(std::int64_t value);
  // How often the last digit can still go up by one without a carry (0
  // while the count is not shown as digits).
  void FindRoom();

  CellScreen& screen_;
  int row_;
  // Where the first and the last digit go, found once (-1 off the screen).
  int first_cell_;
  int last_cell_;
  std::int64_t shown_ = -1;
  char digits_[10] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  int room_ = 0;
};

// Up to 31 cells of character 177 on row 17 from column 25: the share of
// the input read, BytesRead / InputSize * 31 in floating point.
class ProgressBar {
 public:
  explicit ProgressBar(CellScreen& screen) : screen_(screen) {}
  void Start(std::int64_t input_size);
  void Update(std::int64_t bytes_read) {
    if (bytes_read >= next_threshold_) Grow(bytes_read);
  }
  static int CellsFor(std::int64_t bytes_read, std::int64_t input_size);

 private:
  void Grow(std::int64_t bytes_read);

  CellScreen& screen_;
  std::int64_t input_size_ = 1;
  std::int64_t next_threshold_ = 0;
  int cells_ = 0;
};

}  // namespace talmo
