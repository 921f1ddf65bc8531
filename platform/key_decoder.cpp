#include "platform/key_decoder.h"

#include <algorithm>
#include <array>

#include "platform/cell_screen.h"
#include "platform/code_page_437.h"

namespace talmo {
namespace {

// The scan code of each printable ASCII character on a US keyboard, from
// ' ' (0x20) to '~' (0x7E); shifted characters share their key's code.
constexpr std::array<std::uint8_t, 95> kScanCodes = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
};

constexpr std::uint16_t WithScan(std::uint8_t scan, char32_t ch) {
  return static_cast<std::uint16_t>(scan << 8 | static_cast<std::uint16_t>(ch));
}

}  // namespace

std::uint16_t KeyCodeOf(TerminalKey key) {
  switch (key) {
    case TerminalKey::kUp: return kKeyUp;
    case TerminalKey::kDown: return kKeyDown;
    case TerminalKey::kLeft: return kKeyLeft;
    case TerminalKey::kRight: return kKeyRight;
    case TerminalKey::kPageUp: return kKeyPageUp;
    case TerminalKey::kPageDown: return kKeyPageDown;
    case TerminalKey::kHome: return kKeyHome;
    case TerminalKey::kEnd: return kKeyEnd;
    case TerminalKey::kInsert: return kKeyInsert;
    case TerminalKey::kDelete: return kKeyDelete;
    case TerminalKey::kBackspace: return kKeyBackspace;
    case TerminalKey::kEnter: return kKeyEnter;
    case TerminalKey::kShiftTab: return kKeyShiftTab;
    // Past F10 the PC's codes leave the run of F1 to F10.
    case TerminalKey::kF11: return 0x8500;
    case TerminalKey::kF12: return 0x8600;
    default: break;
  }
  return FunctionKey(static_cast<int>(key) - static_cast<int>(TerminalKey::kF1) + 1);
}

std::optional<std::uint16_t> KeyCodeOfCharacter(char32_t ch) {
  switch (ch) {
    case 0x1B: return kKeyEsc;
    case '\r': return kKeyEnter;
    case '\t': return kKeyTab;
    case 0x08:
    case 0x7F: return kKeyBackspace;       // terminals send either for Backspace
    case 0x00: return 0x0300;              // Ctrl-@, on the 2 key
    case 0x1C: return WithScan(0x2B, ch);  // Ctrl-backslash
    case 0x1D: return WithScan(0x1B, ch);  // Ctrl-]
    case 0x1E: return WithScan(0x07, ch);  // Ctrl-^
    case 0x1F: return WithScan(0x0C, ch);  // Ctrl-_
    default: break;
  }
  if (ch < 0x20) return WithScan(kScanCodes[ch - 1 + 'a' - 0x20], ch);  // Ctrl-letter
  if (ch < 0x7F) return WithScan(kScanCodes[ch - 0x20], ch);
  // Beyond ASCII only the characters of the upper half: a typed ☺ is not Ctrl-A.
  std::optional<std::uint8_t> code = CodeOf437(ch);
  if (!code || *code < 0x80) return std::nullopt;
  return *code;
}

std::optional<MouseEvent> MouseDecoder::Decode(TerminalMouse report) {
  const bool inside = report.x >= 0 && report.x < CellScreen::kColumns && report.y >= 0 && report.y < CellScreen::kRows;
  MouseEvent event;
  event.row = std::clamp(report.y, 0, CellScreen::kRows - 1) + 1;
  event.column = std::clamp(report.x, 0, CellScreen::kColumns - 1) + 1;
  switch (report.action) {
    case TerminalMouse::Action::kPress:
      if (!inside) return std::nullopt;
      held_ = true;
      event.kind = MouseEvent::Kind::kPress;
      return event;
    case TerminalMouse::Action::kRelease:
      if (!held_) return std::nullopt;
      held_ = false;
      event.kind = MouseEvent::Kind::kRelease;
      return event;
    case TerminalMouse::Action::kMotion:
      if (!held_) return std::nullopt;
      event.kind = MouseEvent::Kind::kDrag;
      return event;
    case TerminalMouse::Action::kWheelUp:
    case TerminalMouse::Action::kWheelDown:
      if (!inside) return std::nullopt;
      event.kind =
          report.action == TerminalMouse::Action::kWheelUp ? MouseEvent::Kind::kWheelUp : MouseEvent::Kind::kWheelDown;
      return event;
  }
  return std::nullopt;
}

}  // namespace talmo
