#pragma once

#include <cstdint>
#include <deque>

// Where keys come from: 16-bit codes, scan code in the high byte and
// character in the low byte (Esc is 0x011B). A terminal fills one; a test
// scripts one; with no terminal there are none.
namespace talmo {

inline constexpr std::uint16_t kKeyEsc = 0x011B;
inline constexpr std::uint16_t kKeyEnter = 0x1C0D;

class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual bool KeyWaiting() = 0;
  // Waits for and returns the next key.
  virtual std::uint16_t ReadKey() = 0;
  // True when a person can answer: a terminal is attached.
  virtual bool Interactive() const = 0;
};

// No terminal: nothing waits, and nothing can be asked.
class NoKeys final : public KeySource {
 public:
  bool KeyWaiting() override { return false; }
  std::uint16_t ReadKey() override { return 0; }
  bool Interactive() const override { return false; }
};

// Keys queued in advance, for tests. Reading past the script gives Esc, so a
// loop that waits for a key always ends.
class ScriptedKeys final : public KeySource {
 public:
  void Push(std::uint16_t key) { keys_.push_back(key); }
  bool KeyWaiting() override { return !keys_.empty(); }
  std::uint16_t ReadKey() override {
    if (keys_.empty()) return kKeyEsc;
    std::uint16_t key = keys_.front();
    keys_.pop_front();
    return key;
  }
  bool Interactive() const override { return true; }
  std::size_t Remaining() const { return keys_.size(); }

 private:
  std::deque<std::uint16_t> keys_;
};

}  // namespace talmo
