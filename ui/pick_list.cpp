#include "ui/pick_list.h"

#include <algorithm>

namespace talmo {

PickList::PickList(CellScreen& screen, const Palette& palette, Rect interior, int count, ItemText items, int item_width)
    : screen_(screen),
      palette_(palette),
      window_(screen, palette, interior),
      count_(std::max(count, 0)),
      items_(std::move(items)),
      item_width_(item_width > 0 ? item_width : interior.right - interior.left + 1) {
  highlighted_ = count_ > 0 ? 0 : -1;
}

void PickList::SetHighlight(int index) {
  if (count_ == 0) return;
  highlighted_ = std::clamp(index, 0, count_ - 1);
  int rows = Rows();
  if (highlighted_ < top_) top_ = highlighted_;
  if (highlighted_ >= top_ + rows) top_ = highlighted_ - rows + 1;
  top_ = std::clamp(top_, 0, std::max(count_ - rows, 0));
}

void PickList::Reset(int count) {
  count_ = std::max(count, 0);
  highlighted_ = count_ > 0 ? 0 : -1;
  top_ = 0;
  if (window_.Shown()) Draw();
}

void PickList::Show() {
  window_.Show();
  Draw();
}

void PickList::Draw() {
  if (!window_.Shown()) return;
  Rect r = window_.Interior();
  int columns = Columns();
  int width = std::min(item_width_, columns);
  std::uint8_t plain = palette_.Attr(Role::kInterior);
  std::uint8_t bright = palette_.Attr(Role::kHighlight);
  for (int row = 0; row < Rows(); ++row) {
    int index = top_ + row;
    std::string line(static_cast<std::size_t>(columns), ' ');
    if (index < count_) {
      std::string text = items_(index);
      line.replace(0, std::min(text.size(), static_cast<std::size_t>(width)), text, 0, static_cast<std::size_t>(width));
    }
    screen_.PutText(r.top + row, r.left, line, plain);
    if (index < count_ && index == highlighted_) screen_.SetAttributes(r.top + row, r.left, width, bright);
  }
}

PickStep PickList::Move(int delta) {
  if (count_ == 0) return PickStep::kIgnored;
  SetHighlight(highlighted_ + delta);
  Draw();
  return PickStep::kHandled;
}

PickStep PickList::Close(PickClose how) {
  closed_by_ = how;
  return PickStep::kClosed;
}

PickStep PickList::HandleMouse(const MouseEvent& mouse) {
  switch (mouse.kind) {
    case MouseEvent::Kind::kWheelUp: return Move(-1);
    case MouseEvent::Kind::kWheelDown: return Move(1);
    case MouseEvent::Kind::kPress: {
      Rect r = window_.Interior();
      if (mouse.row < r.top || mouse.row > r.bottom || mouse.column < r.left || mouse.column > r.right)
        return PickStep::kIgnored;
      int index = top_ + mouse.row - r.top;
      if (index >= count_) return PickStep::kIgnored;
      SetHighlight(index);
      Draw();
      return Close(PickClose::kClick);
    }
    default: return PickStep::kIgnored;
  }
}

PickStep PickList::HandleKey(std::uint16_t key, const MouseEvent& mouse) {
  int page = Rows();
  switch (key) {
    case kKeyUp:
    case kKeyCtrlE: return Move(-1);
    case kKeyDown:
    case kKeyCtrlX: return Move(1);
    case kKeyPageUp:
    case kKeyCtrlR: return Move(-page);
    case kKeyPageDown:
    case kKeyCtrlC: return Move(page);
    case kKeyHome: return Move(-count_);
    case kKeyEnd: return Move(count_);
    case kKeyEnter: return count_ > 0 ? Close(PickClose::kEnter) : PickStep::kIgnored;
    case kKeyEsc: return Close(PickClose::kEscape);
    case kKeyMouse: return HandleMouse(mouse);
    default: break;
  }
  std::uint8_t ch = KeyChar(key);
  if (ch <= 31 || !letter_hook_ || count_ == 0) return PickStep::kIgnored;
  std::optional<LetterAnswer> answer = letter_hook_(ch, highlighted_);
  if (!answer || answer->index < 0 || answer->index >= count_) return PickStep::kIgnored;
  SetHighlight(answer->index);
  Draw();
  return answer->close ? Close(PickClose::kLetter) : PickStep::kHandled;
}

PickResult PickList::Run(KeySource& keys) {
  if (!window_.Shown()) Show();
  if (!keys.Interactive()) {
    closed_by_ = PickClose::kEscape;
    return Result();
  }
  for (;;) {
    std::uint16_t key = keys.ReadKey();
    MouseEvent mouse = key == kKeyMouse ? keys.LastMouse() : MouseEvent{};
    if (HandleKey(key, mouse) == PickStep::kClosed) return Result();
  }
}

}  // namespace talmo
