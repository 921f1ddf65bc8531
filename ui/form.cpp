#include "ui/form.h"

#include <algorithm>

#include "ui/message_box.h"

namespace talmo {

namespace {
constexpr std::uint8_t kBarUp = 0x1E;     // ▲
constexpr std::uint8_t kBarDown = 0x1F;   // ▼
constexpr std::uint8_t kBarTrack = 0xB1;  // ▒
constexpr std::uint8_t kBarThumb = 0xFE;  // ■
constexpr int kWheelRows = 3;
}  // namespace

Form::Form(CellScreen& screen, KeySource& keys, const Palette& palette, Rect interior, FrameStyle style, int rows)
    : screen_(screen), keys_(keys), palette_(palette), window_(screen, palette, interior, style), rows_(rows) {}

void Form::SetHeader(std::string header) {
  header_ = std::move(header);
  window_.SetHeader(header_);
}

void Form::SetFooter(std::string footer) {
  footer_ = std::move(footer);
  window_.SetFooter(footer_);
}

void Form::AddText(int row, int column, std::string text) { texts_.push_back({row, column, std::move(text)}); }

int Form::AddField(std::unique_ptr<FormField> field) {
  fields_.push_back(std::move(field));
  return static_cast<int>(fields_.size());
}

std::uint16_t Form::Run() {
  ending_key_ = kKeyEsc;
  if (!keys_.Interactive()) return ending_key_;
  window_.Show();
  if (!fields_.empty()) Enter(current_);
  for (;;) {
    Draw();
    std::uint16_t key = keys_.ReadKey();
    if (key == kKeyMouse) {
      Mouse(keys_.LastMouse());
      continue;
    }
    FormField* field = fields_.empty() ? nullptr : fields_[static_cast<std::size_t>(current_)].get();
    if (field != nullptr) {
      KeepInView(current_);
      // The field sees every key first, so that Ctrl-V can take even Esc;
      // fields pass on the function keys and Esc themselves.
      if (field->Key(key) != KeyUse::kNotMine) continue;
    }
    if (key == kKeyEsc || ending_keys_.contains(key)) {
      if (field != nullptr) {
        if (key == kKeyEsc && !field->Check().empty()) {
          // Quitting drops a value the field would refuse.
        } else if (LeaveCurrent(key) == Leave::kRefused) {
          continue;
        }
      }
      ending_key_ = key;
      screen_.HideCursor();
      return ending_key_;
    }
    if (field == nullptr) continue;
    switch (key) {
      case kKeyTab:
      case kKeyEnter:
      case kKeyDown:
      case kKeyCtrlX: MoveBy(1, key); break;
      case kKeyShiftTab:
      case kKeyUp:
      case kKeyCtrlE: MoveBy(-1, key); break;
      default: break;
    }
  }
}

void Form::Hide() {
  window_.Erase();
  screen_.HideCursor();
}

int Form::MaxTop() const { return std::max(1, rows_ - WindowRows() + 1); }

void Form::ScrollTo(int top) { top_ = std::clamp(top, 1, MaxTop()); }

// Brings a field into view, and with it the lines between it and its
// neighbour on the side it is scrolled from (a table's headings, say).
void Form::KeepInView(int field) {
  int row = fields_[static_cast<std::size_t>(field)]->Row();
  int window_rows = WindowRows();
  if (row < top_) {
    int above = 0;
    for (const auto& f : fields_)
      if (f->Row() < row) above = std::max(above, f->Row());
    ScrollTo(std::max(above + 1, row - window_rows + 1));
  } else if (row > top_ + window_rows - 1) {
    int below = rows_ + 1;
    for (const auto& f : fields_)
      if (f->Row() > row) below = std::min(below, f->Row());
    int bottom = std::min(below - 1, row + window_rows - 1);
    ScrollTo(bottom - window_rows + 1);
  }
}

Form::Leave Form::LeaveCurrent(std::uint16_t key) {
  FormField& field = *fields_[static_cast<std::size_t>(current_)];
  std::string refusal = field.Check();
  if (!refusal.empty()) {
    ShowMessage(screen_, keys_, palette_, refusal);
    field.Refused();
    return Leave::kRefused;
  }
  field.Store();
  if (hook_) hook_(current_ + 1, key);
  return Leave::kLeft;
}

void Form::Enter(int field) {
  current_ = field;
  fields_[static_cast<std::size_t>(field)]->Begin();
  KeepInView(field);
}

void Form::MoveBy(int step, std::uint16_t key) {
  if (LeaveCurrent(key) == Leave::kRefused) return;
  int count = static_cast<int>(fields_.size());
  Enter((current_ + step + count) % count);
}

void Form::Mouse(const MouseEvent& event) {
  Rect r = window_.Interior();
  int track_top = r.top + 1;
  int track_length = WindowRows() - 2;
  switch (event.kind) {
    case MouseEvent::Kind::kWheelUp: ScrollTo(top_ - kWheelRows); return;
    case MouseEvent::Kind::kWheelDown: ScrollTo(top_ + kWheelRows); return;
    case MouseEvent::Kind::kRelease: dragging_ = false; return;
    case MouseEvent::Kind::kDrag:
      if (dragging_ && track_length > 1) {
        int cell = std::clamp(event.row - track_top, 0, track_length - 1);
        int span = MaxTop() - 1;
        ScrollTo(1 + (cell * span + (track_length - 1) / 2) / (track_length - 1));
      }
      return;
    case MouseEvent::Kind::kPress: break;
  }
  if (Scrolls() && event.column == r.right + 1 && event.row >= r.top && event.row <= r.bottom) {
    if (event.row == r.top) {
      ScrollTo(top_ - 1);
    } else if (event.row == r.bottom) {
      ScrollTo(top_ + 1);
    } else {
      int cell = event.row - track_top;
      int thumb = ThumbCell();
      if (cell < thumb) ScrollTo(top_ - WindowRows());
      if (cell > thumb) ScrollTo(top_ + WindowRows());
      dragging_ = cell == thumb;
    }
    return;
  }
  int field = FieldAt(event.row, event.column);
  if (field < 0 || field == current_) return;
  if (LeaveCurrent(kKeyMouse) == Leave::kLeft) Enter(field);
}

int Form::FieldAt(int screen_row, int screen_column) const {
  Rect r = window_.Interior();
  if (screen_row < r.top || screen_row > r.bottom || screen_column < r.left || screen_column > r.right) return -1;
  int row = top_ + screen_row - r.top;
  int column = screen_column - r.left + 1;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const FormField& f = *fields_[i];
    if (f.Row() == row && column >= f.Column() && column < f.Column() + f.Width()) return static_cast<int>(i);
  }
  return -1;
}

int Form::ThumbCell() const {
  int track_length = WindowRows() - 2;
  int span = MaxTop() - 1;
  if (span <= 0 || track_length <= 1) return 0;
  return ((top_ - 1) * (track_length - 1) + span / 2) / span;
}

void Form::Draw() {
  Rect r = window_.Interior();
  int width = r.right - r.left + 1;
  int window_rows = WindowRows();
  std::uint8_t plain = palette_.Attr(Role::kInterior);
  // Writes `text` at a form position, cut at the window's right edge.
  auto put = [&](int row, int column, const std::string& text, std::uint8_t attr) {
    if (row < top_ || row >= top_ + window_rows || column > width) return;
    std::size_t room = static_cast<std::size_t>(width - column + 1);
    screen_.PutText(r.top + row - top_, r.left + column - 1, std::string_view(text).substr(0, room), attr);
  };
  std::string blank(static_cast<std::size_t>(width), ' ');
  for (int row = top_; row < top_ + window_rows; ++row) put(row, 1, blank, plain);
  for (const Text& t : texts_) put(t.row, t.column, t.text, plain);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    bool current = static_cast<int>(i) == current_;
    const FormField& f = *fields_[i];
    put(f.Row(), f.Column(), f.Shown(current), palette_.Attr(current ? Role::kHighlight : Role::kField));
  }
  if (Scrolls()) DrawScrollBar();

  if (fields_.empty()) {
    screen_.HideCursor();
    return;
  }
  const FormField& f = *fields_[static_cast<std::size_t>(current_)];
  int column = f.Column() + f.CursorCell();
  if (f.Row() >= top_ && f.Row() < top_ + window_rows && column <= width) {
    screen_.ShowCursorAt(r.top + f.Row() - top_, r.left + column - 1);
  } else {
    screen_.HideCursor();
  }
}

void Form::DrawScrollBar() {
  Rect r = window_.Interior();
  int column = r.right + 1;
  std::uint8_t attr = palette_.Attr(Role::kFrame);
  screen_.PutText(r.top, column, std::string(1, static_cast<char>(kBarUp)), attr);
  screen_.PutText(r.bottom, column, std::string(1, static_cast<char>(kBarDown)), attr);
  int thumb = ThumbCell();
  for (int row = r.top + 1; row < r.bottom; ++row) {
    std::uint8_t ch = row - r.top - 1 == thumb ? kBarThumb : kBarTrack;
    screen_.PutText(row, column, std::string(1, static_cast<char>(ch)), attr);
  }
}

}  // namespace talmo
