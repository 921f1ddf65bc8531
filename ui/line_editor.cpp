#include "ui/line_editor.h"

#include <algorithm>

#include "platform/code_page_437.h"
#include "platform/key_source.h"

namespace talmo {

bool IsCharacterKey(std::uint16_t key) {
  std::uint8_t ch = KeyChar(key);
  if (ch < 0x20) return false;
  if (ch == 0xE0 && (key >> 8) != 0) return false;
  return true;
}

LineEditor::LineEditor(Options options) : options_(options) { options_.width = std::max(options_.width, 1); }

void LineEditor::Begin(std::string text) {
  text_ = std::move(text);
  cursor_ = text_.size();
  offset_ = 0;
  fresh_ = true;
  literal_pending_ = false;
  KeepCursorInView();
}

KeyUse LineEditor::Key(std::uint16_t key) {
  if (literal_pending_) {
    literal_pending_ = false;
    // A mouse action or a key without a character has nothing to enter.
    if (key == kKeyMouse || KeyChar(key) == 0) return KeyUse::kRefused;
    return Put(KeyChar(key));
  }
  if (key == kKeyCtrlV) {
    literal_pending_ = true;
    return KeyUse::kUsed;
  }
  if (IsCharacterKey(key)) return Put(KeyChar(key));

  KeyUse use = KeyUse::kUsed;
  switch (key) {
    case kKeyLeft:
      if (cursor_ > 0) --cursor_;
      break;
    case kKeyRight:
      if (cursor_ < text_.size()) ++cursor_;
      break;
    case kKeyHome: cursor_ = 0; break;
    case kKeyEnd: cursor_ = text_.size(); break;
    case kKeyBackspace:
      if (cursor_ == 0) {
        use = KeyUse::kRefused;
      } else {
        text_.erase(--cursor_, 1);
      }
      break;
    case kKeyDelete:
      if (cursor_ == text_.size()) {
        use = KeyUse::kRefused;
      } else {
        text_.erase(cursor_, 1);
      }
      break;
    case kKeyInsert: insert_ = !insert_; break;
    default: return KeyUse::kNotMine;
  }
  fresh_ = false;
  KeepCursorInView();
  return use;
}

KeyUse LineEditor::Put(std::uint8_t ch) {
  if (options_.upper_case) ch = UpperCase437(ch);
  if (options_.accepts == Accepts::kDigits && (ch < '0' || ch > '9')) return KeyUse::kRefused;
  if (fresh_) {
    text_.clear();
    cursor_ = 0;
    offset_ = 0;
    fresh_ = false;
  }
  char c = static_cast<char>(ch);
  if (!insert_ && cursor_ < text_.size()) {
    text_[cursor_] = c;
  } else {
    if (text_.size() >= options_.max_length) return KeyUse::kRefused;
    text_.insert(cursor_, 1, c);
  }
  ++cursor_;
  KeepCursorInView();
  return KeyUse::kUsed;
}

void LineEditor::KeepCursorInView() {
  auto width = static_cast<std::size_t>(options_.width);
  // A field with room for its whole text never scrolls: all of it stays in
  // view, the cursor just after the field when the text is full.
  if (options_.max_length <= width) {
    offset_ = 0;
    return;
  }
  if (cursor_ < offset_) offset_ = cursor_;
  if (cursor_ >= offset_ + width) offset_ = cursor_ - width + 1;
}

std::string LineEditor::Visible() const {
  auto width = static_cast<std::size_t>(options_.width);
  std::string shown = offset_ < text_.size() ? text_.substr(offset_, width) : std::string();
  shown.resize(width, ' ');
  return shown;
}

}  // namespace talmo
