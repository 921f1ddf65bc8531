#pragma once

#include <string_view>
#include <vector>

#include "platform/cell_screen.h"
#include "ui/palette.h"

// A framed window on the cell screen, placed by its interior. The frame is
// drawn one cell outside the interior; the shadow falls one row below and
// two columns to the right. What the window covers is saved when it is
// shown and put back when it is erased.
namespace talmo {

enum class FrameStyle { kSingle, kDoubleHorizontal };

struct Rect {
  int top, left, bottom, right;  // inclusive, 1-based
};

class Window {
 public:
  Window(CellScreen& screen, const Palette& palette, Rect interior, FrameStyle style = FrameStyle::kSingle,
         bool shadow = true);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Show();
  void Erase();
  void SetHeader(std::string_view header) { header_ = header; }
  void SetFooter(std::string_view footer) { footer_ = footer; }
  // Writes characters only, at a row and column of the interior (from 1).
  void PutChars(int row, int column, std::string_view text);
  Rect Interior() const { return interior_; }
  bool Shown() const { return shown_; }

 private:
  Rect Covered() const;

  CellScreen& screen_;
  const Palette& palette_;
  Rect interior_;
  FrameStyle style_;
  bool shadow_;
  bool shown_ = false;
  std::string_view header_;
  std::string_view footer_;
  std::vector<Cell> saved_;
};

}  // namespace talmo
