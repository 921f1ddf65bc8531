#pragma once

#include <cstdint>

// Where keys come from: 16-bit codes, scan code in the high byte and
// character in the low byte, as a PC keyboard reports them (Esc is 0x011B).
// A terminal fills one; a test scripts one; with no terminal there are none.
// A mouse action arrives as the code kKeyMouse, with its details in
// LastMouse().
namespace talmo {

inline constexpr std::uint16_t kKeyEsc = 0x011B;
inline constexpr std::uint16_t kKeyEnter = 0x1C0D;
inline constexpr std::uint16_t kKeyTab = 0x0F09;
inline constexpr std::uint16_t kKeyShiftTab = 0x0F00;
inline constexpr std::uint16_t kKeyBackspace = 0x0E08;
inline constexpr std::uint16_t kKeyUp = 0x4800;
inline constexpr std::uint16_t kKeyDown = 0x5000;
inline constexpr std::uint16_t kKeyLeft = 0x4B00;
inline constexpr std::uint16_t kKeyRight = 0x4D00;
inline constexpr std::uint16_t kKeyPageUp = 0x4900;
inline constexpr std::uint16_t kKeyPageDown = 0x5100;
inline constexpr std::uint16_t kKeyHome = 0x4700;
inline constexpr std::uint16_t kKeyEnd = 0x4F00;
inline constexpr std::uint16_t kKeyInsert = 0x5200;
inline constexpr std::uint16_t kKeyDelete = 0x5300;
// F1 to F10 are 0x3B00 to 0x4400.
inline constexpr std::uint16_t kKeyF1 = 0x3B00;
inline constexpr std::uint16_t kKeyF2 = 0x3C00;
inline constexpr std::uint16_t kKeyF3 = 0x3D00;
inline constexpr std::uint16_t kKeyF4 = 0x3E00;
inline constexpr std::uint16_t kKeyF5 = 0x3F00;
inline constexpr std::uint16_t kKeyF10 = 0x4400;
inline constexpr std::uint16_t FunctionKey(int n) { return static_cast<std::uint16_t>(kKeyF1 + (n - 1) * 0x100); }
// The control-key forms of the cursor keys, as pick lists and forms of the
// time knew them: Ctrl-E up, Ctrl-X down, Ctrl-R page up, Ctrl-C page down.
inline constexpr std::uint16_t kKeyCtrlE = 0x1205;
inline constexpr std::uint16_t kKeyCtrlX = 0x2D18;
inline constexpr std::uint16_t kKeyCtrlR = 0x1312;
inline constexpr std::uint16_t kKeyCtrlC = 0x2E03;
inline constexpr std::uint16_t kKeyCtrlV = 0x2F16;
// Not a key: a mouse action is waiting in LastMouse().
inline constexpr std::uint16_t kKeyMouse = 0xFF00;

// The character of a key code (0 for keys without one).
inline constexpr std::uint8_t KeyChar(std::uint16_t key) { return static_cast<std::uint8_t>(key & 0xFF); }

struct MouseEvent {
  enum class Kind { kPress, kRelease, kDrag, kWheelUp, kWheelDown };
  Kind kind = Kind::kPress;
  int row = 0;     // 1 to 25
  int column = 0;  // 1 to 80
};

class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual bool KeyWaiting() = 0;
  // Waits for and returns the next key.
  virtual std::uint16_t ReadKey() = 0;
  // True when a person can answer: a terminal is attached.
  virtual bool Interactive() const = 0;
  // The mouse action behind the last kKeyMouse that ReadKey returned.
  virtual MouseEvent LastMouse() const { return {}; }
  virtual bool MousePresent() const { return false; }
  // Puts the screen as it stands before the user now, for a wait that
  // reads no key (a terminal otherwise shows it when it next reads one).
  virtual void Present() {}
};

// No terminal: nothing waits, and nothing can be asked.
class NoKeys final : public KeySource {
 public:
  bool KeyWaiting() override { return false; }
  std::uint16_t ReadKey() override { return 0; }
  bool Interactive() const override { return false; }
};

}  // namespace talmo
