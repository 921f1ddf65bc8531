#pragma once

#include <cstdint>
#include <optional>

#include "platform/key_source.h"

// Terminal input to PC key codes (see key_source.h), without a terminal: the
// adapter names the special key or passes the character typed, and gets
// back the code a PC keyboard would have given.
namespace talmo {

// The special keys a terminal reports as keys of their own.
enum class TerminalKey {
  kUp,
  kDown,
  kLeft,
  kRight,
  kPageUp,
  kPageDown,
  kHome,
  kEnd,
  kInsert,
  kDelete,
  kBackspace,
  kEnter,
  kShiftTab,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

std::uint16_t KeyCodeOf(TerminalKey key);

// A typed character (Unicode): control characters as their keys (Esc, CR as
// Enter, Tab, Backspace, Ctrl-letters with the letter's scan code, so LF is
// Ctrl-J and still gives its own character after Ctrl-V), printable
// ASCII with its scan code on the US layout, any other character as its
// code page 437 code with no scan code. None for a character code page 437
// lacks.
std::optional<std::uint16_t> KeyCodeOfCharacter(char32_t ch);

// A mouse report, as the terminal gives it: 0-based cell, and what happened.
struct TerminalMouse {
  enum class Action { kPress, kRelease, kMotion, kWheelUp, kWheelDown };
  Action action = Action::kPress;
  int x = 0;
  int y = 0;
};

// Turns mouse reports into the program's mouse actions: motion counts only
// while the button is held (a drag); presses and wheel turns off the 80x25
// screen are dropped; a drag or release off it is held to its edge, so a
// screen always hears that the button came up.
class MouseDecoder {
 public:
  std::optional<MouseEvent> Decode(TerminalMouse report);

 private:
  bool held_ = false;
};

}  // namespace talmo
