#include "ui/window.h"

#include <algorithm>

namespace talmo {

namespace {
constexpr std::uint8_t kSingleCorners[4] = {0xDA, 0xBF, 0xC0, 0xD9};
constexpr std::uint8_t kDoubleHorizontalCorners[4] = {0xD5, 0xB8, 0xD4, 0xBE};
constexpr std::uint8_t kSingleHorizontal = 0xC4;
constexpr std::uint8_t kDoubleHorizontal = 0xCD;
constexpr std::uint8_t kVertical = 0xB3;
}  // namespace

Window::Window(CellScreen& screen, const Palette& palette, Rect interior, FrameStyle style, bool shadow)
    : screen_(screen), palette_(palette), interior_(interior), style_(style), shadow_(shadow) {}

Window::~Window() { Erase(); }

Rect Window::Covered() const {
  Rect r{interior_.top - 1, interior_.left - 1, interior_.bottom + 1, interior_.right + 1};
  if (shadow_) {
    r.bottom += 1;
    r.right += 2;
  }
  return r;
}

void Window::Show() {
  if (shown_) return;
  Rect c = Covered();
  saved_.clear();
  for (int row = c.top; row <= c.bottom; ++row)
    for (int column = c.left; column <= c.right; ++column) saved_.push_back(screen_.At(row, column));
  shown_ = true;

  const std::uint8_t* corners = style_ == FrameStyle::kSingle ? kSingleCorners : kDoubleHorizontalCorners;
  std::uint8_t horizontal = style_ == FrameStyle::kSingle ? kSingleHorizontal : kDoubleHorizontal;
  std::uint8_t frame = palette_.Attr(Role::kFrame);
  int top = interior_.top - 1, bottom = interior_.bottom + 1;
  int left = interior_.left - 1, right = interior_.right + 1;
  int width = right - left + 1;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      std::uint8_t ch = ' ';
      std::uint8_t attr = palette_.Attr(Role::kInterior);
      bool top_edge = row == top, bottom_edge = row == bottom;
      bool left_edge = column == left, right_edge = column == right;
      if (top_edge || bottom_edge) {
        attr = frame;
        ch = horizontal;
        if (left_edge) ch = corners[top_edge ? 0 : 2];
        if (right_edge) ch = corners[top_edge ? 1 : 3];
      } else if (left_edge || right_edge) {
        attr = frame;
        ch = kVertical;
      }
      screen_.Set(row, column, {ch, attr});
    }
  }
  if (!header_.empty()) {
    int length = static_cast<int>(std::min<std::size_t>(header_.size(), static_cast<std::size_t>(width - 2)));
    int start = left + (width - length) / 2;
    screen_.PutText(top, start, header_.substr(0, static_cast<std::size_t>(length)), palette_.Attr(Role::kHeader));
  }
  if (!footer_.empty()) {
    int length = static_cast<int>(std::min<std::size_t>(footer_.size(), static_cast<std::size_t>(width - 2)));
    screen_.PutText(bottom, right - length, footer_.substr(0, static_cast<std::size_t>(length)),
                    palette_.Attr(Role::kHeader));
  }
  if (shadow_) {
    std::uint8_t shade = palette_.Attr(Role::kShadow);
    screen_.SetAttributes(bottom + 1, left + 2, width, shade);
    for (int row = top + 1; row <= bottom + 1; ++row) screen_.SetAttributes(row, right + 1, 2, shade);
  }
}

void Window::Erase() {
  if (!shown_) return;
  Rect c = Covered();
  std::size_t i = 0;
  for (int row = c.top; row <= c.bottom; ++row)
    for (int column = c.left; column <= c.right; ++column) screen_.Set(row, column, saved_[i++]);
  shown_ = false;
}

void Window::PutChars(int row, int column, std::string_view text) {
  screen_.PutChars(interior_.top + row - 1, interior_.left + column - 1, text);
}

}  // namespace talmo
