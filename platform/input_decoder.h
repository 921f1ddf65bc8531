#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/key_decoder.h"
#include "platform/terminal_characters.h"

// What a terminal sends, byte by byte, cut into keys and mouse reports. The
// bytes become characters first (terminal_characters.h): bytes that are no
// character are dropped with any sequence they interrupt, and the bytes
// after them are read as the keys they are. An escape sequence is one key: the cursor and editing keys and
// F1 to F12 in the forms xterm, the Linux console, rxvt, screen and tmux and
// VT220 terminals send (whatever the terminal type claims), mouse reports in
// the X10 and SGR encodings. Alt+key (Esc then the key) and any sequence not
// known here are taken whole and give nothing, so they never act as Esc
// followed by typed text.
//
// Esc alone cannot be told from the start of a sequence until the next
// character is late: the owner asks Pending() and, when nothing more comes
// within a short wait, calls Timeout().
namespace talmo {

struct TerminalInput {
  enum class Kind { kKey, kMouse };
  Kind kind = Kind::kKey;
  std::uint16_t key = 0;  // a PC key code (key_source.h)
  TerminalMouse mouse;
};

class InputDecoder {
 public:
  // A sequence of the terminal type's own description: it means `key`
  // wherever it differs from the built-in forms. Only sequences that begin
  // with Esc are taken.
  void Define(std::string_view sequence, TerminalKey key);
  // How the terminal's bytes stand for characters (UTF-8 unless told).
  void SetCharacters(const TerminalCharacters& characters) { characters_ = characters; }

  // One byte as the terminal sent it; what it completes.
  std::optional<TerminalInput> TakeByte(std::uint8_t byte);
  // One character as the terminal sent it (Unicode); what it completes.
  std::optional<TerminalInput> Take(char32_t ch);
  // A sequence, an Esc or a character is begun and not ended.
  bool Pending() const { return state_ != State::kGround || characters_.Pending(); }
  // Nothing followed in time: a lone Esc is the Esc key; anything begun
  // after it is dropped.
  std::optional<TerminalInput> Timeout();
  // Whether an Esc alone is begun and `byte` would make it no sequence
  // known here but Alt with a key. For bytes that waited while the program
  // was busy, whose timing nobody knows: the owner may then take the Esc as
  // the Esc key (Timeout) before it hands on the byte.
  bool EscAloneBefore(std::uint8_t byte) const;

 private:
  enum class State {
    kGround,
    kEscape,    // Esc seen (Esc Esc: Alt, and what the second Esc begins)
    kCsi,       // Esc [
    kSs3,       // Esc O
    kLinuxF,    // Esc [ [ (the Linux console's F1 to F5)
    kX10Mouse,  // Esc [ M and its three bytes
  };
  static constexpr std::size_t kLongestSequence = 32;

  std::optional<TerminalInput> Ground(char32_t ch);
  std::optional<TerminalInput> Finish(char32_t final_byte);
  std::optional<TerminalInput> Defined() const;
  void Reset();

  State state_ = State::kGround;
  bool alt_ = false;    // the sequence follows an Alt's Esc: it gives nothing
  std::string seen_;    // the sequence so far, from its Esc
  std::string params_;  // between the introducer and the final character
  std::map<std::string, TerminalKey, std::less<>> defined_;
  TerminalCharacters characters_;
};

}  // namespace talmo
