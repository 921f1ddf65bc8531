#include "platform/input_decoder.h"

#include <vector>

namespace talmo {
namespace {

constexpr char32_t kEsc = 0x1B;

TerminalInput KeyInput(std::uint16_t key) { return {TerminalInput::Kind::kKey, key, {}}; }
TerminalInput KeyInput(TerminalKey key) { return KeyInput(KeyCodeOf(key)); }

std::optional<TerminalInput> CharacterInput(char32_t ch) {
  if (std::optional<std::uint16_t> key = KeyCodeOfCharacter(ch)) return KeyInput(*key);
  return std::nullopt;
}

// The keys of "Esc [ n ~": VT220 and its followers (xterm, the Linux
// console, screen and tmux), with rxvt's Home and End and the older F1 to F5.
std::optional<TerminalKey> TildeKey(int n) {
  switch (n) {
    case 1:
    case 7: return TerminalKey::kHome;
    case 2: return TerminalKey::kInsert;
    case 3: return TerminalKey::kDelete;
    case 4:
    case 8: return TerminalKey::kEnd;
    case 5: return TerminalKey::kPageUp;
    case 6: return TerminalKey::kPageDown;
    case 11: return TerminalKey::kF1;
    case 12: return TerminalKey::kF2;
    case 13: return TerminalKey::kF3;
    case 14: return TerminalKey::kF4;
    case 15: return TerminalKey::kF5;
    case 17: return TerminalKey::kF6;
    case 18: return TerminalKey::kF7;
    case 19: return TerminalKey::kF8;
    case 20: return TerminalKey::kF9;
    case 21: return TerminalKey::kF10;
    case 23: return TerminalKey::kF11;
    case 24: return TerminalKey::kF12;
    default: return std::nullopt;
  }
}

// The final letter of "Esc [ x" and "Esc O x" for the cursor keys.
std::optional<TerminalKey> CursorKey(char32_t final_byte) {
  switch (final_byte) {
    case 'A': return TerminalKey::kUp;
    case 'B': return TerminalKey::kDown;
    case 'C': return TerminalKey::kRight;
    case 'D': return TerminalKey::kLeft;
    case 'H': return TerminalKey::kHome;
    case 'F': return TerminalKey::kEnd;
    default: return std::nullopt;
  }
}

// The numeric keypad in application mode ("Esc O p" is 0): its characters.
std::optional<char32_t> KeypadCharacter(char32_t final_byte) {
  if (final_byte >= 'p' && final_byte <= 'y') return U'0' + (final_byte - U'p');
  switch (final_byte) {
    case 'j': return U'*';
    case 'k': return U'+';
    case 'l': return U',';
    case 'm': return U'-';
    case 'n': return U'.';
    case 'o': return U'/';
    case 'X': return U'=';
    default: return std::nullopt;
  }
}

// Numbers separated by ";"; none when anything else stands there. An empty
// number is -1.
std::optional<std::vector<int>> Numbers(std::string_view text) {
  std::vector<int> numbers{-1};
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(-1);
    } else if (c >= '0' && c <= '9') {
      int& n = numbers.back();
      n = (n < 0 ? 0 : n) * 10 + (c - '0');
      if (n > 100000) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

// A mouse report's button byte: bit 6 a wheel, bit 5 motion, the low two
// bits the button (3 a release in the X10 form).
std::optional<TerminalInput> MouseInput(int button, int x, int y, bool released) {
  TerminalInput input;
  input.kind = TerminalInput::Kind::kMouse;
  input.mouse.x = x;
  input.mouse.y = y;
  using Action = TerminalMouse::Action;
  if (button & 64) {
    if ((button & 3) > 1) return std::nullopt;  // sideways scrolling
    input.mouse.action = (button & 3) == 0 ? Action::kWheelUp : Action::kWheelDown;
  } else if (released || (button & 3) == 3) {
    input.mouse.action = Action::kRelease;
  } else if (button & 32) {
    input.mouse.action = Action::kMotion;
  } else {
    input.mouse.action = Action::kPress;
  }
  return input;
}

}  // namespace

void InputDecoder::Define(std::string_view sequence, TerminalKey key) {
  if (sequence.size() < 2 || sequence.front() != '\x1B') return;
  defined_[std::string(sequence)] = key;
}

void InputDecoder::Reset() {
  state_ = State::kGround;
  alt_ = false;
  seen_.clear();
  params_.clear();
}

std::optional<TerminalInput> InputDecoder::Ground(char32_t ch) {
  if (ch == kEsc) {
    state_ = State::kEscape;
    seen_.assign(1, '\x1B');
    return std::nullopt;
  }
  return CharacterInput(ch);
}

std::optional<TerminalInput> InputDecoder::Defined() const {
  auto found = defined_.find(seen_);
  if (found == defined_.end()) return std::nullopt;
  return KeyInput(found->second);
}

std::optional<TerminalInput> InputDecoder::TakeByte(std::uint8_t byte) {
  // A mouse report's three bytes are numbers, not characters.
  if (state_ == State::kX10Mouse) return Take(static_cast<char32_t>(byte));
  const TerminalCharacters::Taken taken = characters_.Take(byte);
  // Bytes that are no character end whatever they stood in: an Esc before
  // them is no Esc key, and a sequence they cut is no key at all.
  if (taken.dropped) Reset();
  if (taken.ch) return Take(*taken.ch);
  // The start of a character after an Esc: Alt with that character, which
  // gives nothing, however it ends.
  if (state_ == State::kEscape && characters_.Pending()) alt_ = true;
  return std::nullopt;
}

std::optional<TerminalInput> InputDecoder::Take(char32_t ch) {
  const bool ascii = ch < 0x80;
  if (ascii && seen_.size() < kLongestSequence) seen_ += static_cast<char>(ch);
  switch (state_) {
    case State::kGround: seen_.clear(); return Ground(ch);

    case State::kEscape:
      if (ch == '[') {
        state_ = State::kCsi;
      } else if (ch == 'O') {
        state_ = State::kSs3;
      } else if (ch == kEsc) {
        // Alt+Esc, or Alt with a key that sends a sequence of its own.
        alt_ = true;
      } else {
        // Alt+key: nothing, unless the terminal type names it.
        std::optional<TerminalInput> defined = alt_ ? std::nullopt : Defined();
        Reset();
        return defined;
      }
      return std::nullopt;

    case State::kCsi:
      if (params_.empty() && ch == '[') {
        state_ = State::kLinuxF;
        return std::nullopt;
      }
      if (params_.empty() && ch == 'M') {
        state_ = State::kX10Mouse;
        return std::nullopt;
      }
      [[fallthrough]];
    case State::kSs3:
      // Parameters and intermediates (rxvt ends its shifted keys with "$").
      if (ch >= 0x20 && ch <= 0x3F && ch != '$') {
        if (params_.size() < kLongestSequence) params_ += static_cast<char>(ch);
        return std::nullopt;
      }
      if ((ch >= 0x40 && ch <= 0x7E) || ch == '$') return Finish(ch);
      // Not part of any sequence: what was begun is dropped, and the
      // character counts on its own.
      Reset();
      return Ground(ch);

    case State::kLinuxF: {
      if (ch < 0x20 || !ascii) {
        Reset();
        return Ground(ch);
      }
      std::optional<TerminalInput> key;
      if (!alt_ && ch >= 'A' && ch <= 'E')
        key = KeyInput(static_cast<TerminalKey>(static_cast<int>(TerminalKey::kF1) + (ch - 'A')));
      if (std::optional<TerminalInput> defined = alt_ ? std::nullopt : Defined()) key = defined;
      Reset();
      return key;
    }

    case State::kX10Mouse: {
      params_ += static_cast<char>(ch <= 0xFF ? ch : 0x7F);
      if (params_.size() < 3) return std::nullopt;
      const int button = static_cast<unsigned char>(params_[0]) - 32;
      const int x = static_cast<unsigned char>(params_[1]) - 33;
      const int y = static_cast<unsigned char>(params_[2]) - 33;
      const bool alt = alt_;
      Reset();
      if (alt || button < 0) return std::nullopt;
      return MouseInput(button, x, y, false);
    }
  }
  return std::nullopt;
}

std::optional<TerminalInput> InputDecoder::Finish(char32_t final_byte) {
  const bool csi = state_ == State::kCsi;
  const std::string params = params_;
  const bool alt = alt_;
  std::optional<TerminalInput> defined = Defined();
  Reset();
  if (alt) return std::nullopt;
  if (defined) return defined;

  if (csi && !params.empty() && params.front() == '<') {
    // SGR mouse: "Esc [ < button ; column ; row M", m for a release.
    std::optional<std::vector<int>> numbers = Numbers(std::string_view(params).substr(1));
    if ((final_byte != 'M' && final_byte != 'm') || !numbers || numbers->size() != 3) return std::nullopt;
    const std::vector<int>& n = *numbers;
    if (n[0] < 0 || n[1] < 1 || n[2] < 1) return std::nullopt;
    return MouseInput(n[0], n[1] - 1, n[2] - 1, final_byte == 'm');
  }

  std::optional<std::vector<int>> numbers = Numbers(params);
  if (!numbers) return std::nullopt;  // private forms ("?", ">"): answers, not keys
  // A modifier other than none (1) makes another key: Ctrl-Up, Shift-F1...
  if (numbers->size() > 2 || (numbers->size() == 2 && (*numbers)[1] != 1)) return std::nullopt;
  const int first = (*numbers)[0];

  if (csi) {
    if (final_byte == '~') {
      if (std::optional<TerminalKey> key = TildeKey(first)) return KeyInput(*key);
      return std::nullopt;
    }
    if (first > 1) return std::nullopt;
    if (final_byte == 'Z') return KeyInput(TerminalKey::kShiftTab);
    if (std::optional<TerminalKey> key = CursorKey(final_byte)) return KeyInput(*key);
    return std::nullopt;
  }

  // Esc O: the cursor keys in application mode, F1 to F4, the keypad.
  if (first >= 0 && first != 1) return std::nullopt;
  if (std::optional<TerminalKey> key = CursorKey(final_byte)) return KeyInput(*key);
  if (final_byte >= 'P' && final_byte <= 'S')
    return KeyInput(static_cast<TerminalKey>(static_cast<int>(TerminalKey::kF1) + (final_byte - 'P')));
  if (final_byte == 'M') return KeyInput(TerminalKey::kEnter);
  if (std::optional<char32_t> ch = KeypadCharacter(final_byte)) return CharacterInput(*ch);
  return std::nullopt;
}

bool InputDecoder::EscAloneBefore(std::uint8_t byte) const {
  if (state_ != State::kEscape || alt_ || characters_.Pending()) return false;
  if (byte == '[' || byte == 'O' || byte == 0x1B) return false;
  std::string begun = seen_;
  begun += static_cast<char>(byte);
  const auto defined = defined_.lower_bound(begun);
  return defined == defined_.end() || defined->first.rfind(begun, 0) != 0;
}

std::optional<TerminalInput> InputDecoder::Timeout() {
  characters_.Drop();
  const bool lone_esc = state_ == State::kEscape && !alt_;
  Reset();
  if (lone_esc) return KeyInput(kKeyEsc);
  return std::nullopt;
}

}  // namespace talmo
