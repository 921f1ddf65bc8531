#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/key_source.h"

// Keys queued in advance, for tests. Reading past the script gives Esc, so a
// loop that waits for a key always ends; mouse actions come in their turn.
namespace talmo {

class ScriptedKeys final : public KeySource {
 public:
  void Push(std::uint16_t key) { keys_.push_back(key); }
  // A typed character as a key code (no scan code).
  void Type(char ch) { Push(static_cast<std::uint8_t>(ch)); }
  void PushMouse(MouseEvent event) {
    keys_.push_back(kKeyMouse);
    mice_.push_back(event);
  }
  bool KeyWaiting() override { return !keys_.empty(); }
  std::uint16_t ReadKey() override {
    if (keys_.empty()) return kKeyEsc;
    std::uint16_t key = keys_.front();
    keys_.pop_front();
    if (key == kKeyMouse && !mice_.empty()) {
      last_mouse_ = mice_.front();
      mice_.pop_front();
    }
    return key;
  }
  bool Interactive() const override { return true; }
  MouseEvent LastMouse() const override { return last_mouse_; }
  bool MousePresent() const override { return true; }
  std::size_t Remaining() const { return keys_.size(); }

 private:
  std::deque<std::uint16_t> keys_;
  std::deque<MouseEvent> mice_;
  MouseEvent last_mouse_;
};

}  // namespace talmo
