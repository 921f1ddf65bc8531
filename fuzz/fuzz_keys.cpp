// Arbitrary bytes from the terminal: the first picks the terminal's
// character set and the key that follows, the rest is what came before it.
// Whatever came, the decoder never gives Esc without an Esc byte; a bad byte
// is never more than the character it was part of, so an ASCII byte after
// anything reads as itself and a whole character after it as that
// character; and after a pause every key reads as itself.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/input_decoder.h"
#include "platform/key_source.h"
#include "platform/terminal_characters.h"

namespace talmo::fuzz {
namespace {

struct Key {
  std::string_view bytes;
  std::uint16_t code;
};

// Keys as terminals send them, each preceded by a pause.
constexpr std::array<Key, 12> kKeys = {{
    {"a", 0x1E61},
    {"\x1B[15~", kKeyF5},
    {"\x1BOS", kKeyF4},
    {"\x1B[[D", kKeyF4},
    {"\x1B[A", kKeyUp},
    {"\r", kKeyEnter},
    {"\t", kKeyTab},
    {"\x1B[Z", kKeyShiftTab},
    {"\x7F", kKeyBackspace},
    {"\x1B", kKeyEsc},
    {"\x1B[3~", kKeyDelete},
    {"Z", 0x2C5A},
}};

constexpr std::array<std::string_view, 3> kCodesets = {"UTF-8", "ISO-8859-1", "CP437"};
// é in each set's own bytes.
constexpr std::array<std::string_view, 3> kEAcute = {"\xC3\xA9", "\xE9", "\x82"};

const TerminalCharacters& Characters(std::size_t index) {
  static const std::array<TerminalCharacters, 3> characters = {TerminalCharacters::ForCodeset(kCodesets[0]),
                                                               TerminalCharacters::ForCodeset(kCodesets[1]),
                                                               TerminalCharacters::ForCodeset(kCodesets[2])};
  return characters[index];
}

void CheckCharacters(const TerminalCharacters& set, std::string_view e_acute, std::string_view before,
                     std::uint8_t choice) {
  TerminalCharacters characters = set;
  for (char byte : before) characters.Take(static_cast<std::uint8_t>(byte));
  const std::uint8_t ascii = static_cast<std::uint8_t>(0x20 + choice % 0x5F);
  const TerminalCharacters::Taken taken = characters.Take(ascii);
  Require(taken.ch == static_cast<char32_t>(ascii), "an ASCII byte after anything reads as itself");
  Require(!characters.Pending(), "nothing is left begun after an ASCII byte");
  std::optional<char32_t> ch;
  for (char byte : e_acute) ch = characters.Take(static_cast<std::uint8_t>(byte)).ch;
  Require(ch == U'\u00E9', "a whole character after a resynchronising byte reads as itself");
}

void CheckKeys(const TerminalCharacters& set, std::string_view before, const Key& key) {
  InputDecoder decoder;
  decoder.SetCharacters(set);
  const bool esc_sent = before.find('\x1B') != std::string_view::npos;
  for (char byte : before) {
    const std::optional<TerminalInput> input = decoder.TakeByte(static_cast<std::uint8_t>(byte));
    if (input && input->kind == TerminalInput::Kind::kKey && input->key == kKeyEsc)
      Require(esc_sent, "no Esc without an Esc byte");
  }
  const std::optional<TerminalInput> at_pause = decoder.Timeout();
  if (at_pause && at_pause->kind == TerminalInput::Kind::kKey && at_pause->key == kKeyEsc)
    Require(esc_sent, "no Esc without an Esc byte");
  Require(!decoder.Pending(), "a pause ends whatever was begun");

  std::optional<TerminalInput> got;
  int inputs = 0;
  for (char byte : key.bytes) {
    if (std::optional<TerminalInput> input = decoder.TakeByte(static_cast<std::uint8_t>(byte))) {
      got = input;
      ++inputs;
    }
  }
  if (decoder.Pending()) {
    if (std::optional<TerminalInput> input = decoder.Timeout()) {
      got = input;
      ++inputs;
    }
  }
  Require(inputs == 1 && got && got->kind == TerminalInput::Kind::kKey && got->key == key.code,
          "after a pause a key reads as itself");
}

}  // namespace
}  // namespace talmo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talmo::fuzz;
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  const std::string_view before(reinterpret_cast<const char*>(data + 1), size - 1);
  const talmo::TerminalCharacters& set = Characters(choice % kCodesets.size());
  CheckCharacters(set, kEAcute[choice % kCodesets.size()], before, choice);
  CheckKeys(set, before, kKeys[(choice / kCodesets.size()) % kKeys.size()]);
  return 0;
}
