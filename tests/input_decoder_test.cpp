#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/input_decoder.h"

namespace talmo {
namespace {

// Feeds what a terminal sent; `pause` marks where the terminal fell silent
// for longer than a sequence may take. Keys as codes, a mouse report as
// kKeyMouse.
std::vector<std::uint16_t> Decode(InputDecoder& decoder, std::u32string_view sent) {
  std::vector<std::uint16_t> keys;
  auto keep = [&](const std::optional<TerminalInput>& input) {
    if (!input) return;
    keys.push_back(input->kind == TerminalInput::Kind::kKey ? input->key : kKeyMouse);
  };
  for (char32_t ch : sent) {
    if (ch == U'|') {
      keep(decoder.Timeout());
      continue;
    }
    keep(decoder.Take(ch));
  }
  if (decoder.Pending()) keep(decoder.Timeout());
  return keys;
}

std::vector<std::uint16_t> Decode(std::u32string_view sent) {
  InputDecoder decoder;
  return Decode(decoder, sent);
}

constexpr std::uint16_t kF11 = 0x8500;
constexpr std::uint16_t kF12 = 0x8600;

TEST(InputDecoder, KeysInTheFormsOfEveryCommonTerminal) {
  struct Case {
    const char* terminal;
    std::u32string sent;
    std::vector<std::uint16_t> keys;
  };
  const Case cases[] = {
      {"xterm, normal cursor keys",
       U"\x1B[A\x1B[B\x1B[C\x1B[D\x1B[H\x1B[F",
       {kKeyUp, kKeyDown, kKeyRight, kKeyLeft, kKeyHome, kKeyEnd}},
      {"xterm, application cursor keys",
       U"\x1BOA\x1BOB\x1BOC\x1BOD\x1BOH\x1BOF",
       {kKeyUp, kKeyDown, kKeyRight, kKeyLeft, kKeyHome, kKeyEnd}},
      {"xterm F1-F4, F5-F12",
       U"\x1BOP\x1BOQ\x1BOR\x1BOS\x1B[15~\x1B[17~\x1B[18~\x1B[19~\x1B[20~\x1B[21~\x1B[23~\x1B[24~",
       {kKeyF1, kKeyF2, kKeyF3, kKeyF4, kKeyF5, FunctionKey(6), FunctionKey(7), FunctionKey(8), FunctionKey(9), kKeyF10,
        kF11, kF12}},
      {"VT220, screen, tmux, Linux: editing keys",
       U"\x1B[1~\x1B[2~\x1B[3~\x1B[4~\x1B[5~\x1B[6~",
       {kKeyHome, kKeyInsert, kKeyDelete, kKeyEnd, kKeyPageUp, kKeyPageDown}},
      {"Linux console F1-F5", U"\x1B[[A\x1B[[B\x1B[[C\x1B[[D\x1B[[E", {kKeyF1, kKeyF2, kKeyF3, kKeyF4, kKeyF5}},
      {"rxvt Home, End, F1-F5",
       U"\x1B[7~\x1B[8~\x1B[11~\x1B[12~\x1B[13~\x1B[14~\x1B[15~",
       {kKeyHome, kKeyEnd, kKeyF1, kKeyF2, kKeyF3, kKeyF4, kKeyF5}},
      {"Shift-Tab", U"\x1B[Z", {kKeyShiftTab}},
      {"keypad in application mode", U"\x1BOM\x1BOp\x1BOy\x1BOk", {kKeyEnter, 0x0B30, 0x0A39, 0x0D2B}},
      {"typed text around keys", U"a\x1B[Ab\r", {0x1E61, kKeyUp, 0x3062, kKeyEnter}},
      {"accented letter, and one code page 437 lacks", U"é€", {0x0082}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    EXPECT_EQ(Decode(c.sent), c.keys);
  }
}

TEST(InputDecoder, EscAloneOnlyWhenNothingFollowsInTime) {
  struct Case {
    const char* what;
    std::u32string sent;
    std::vector<std::uint16_t> keys;
  };
  const Case cases[] = {
      {"Esc, then silence", U"\x1B|", {kKeyEsc}},
      {"Esc, silence, then a letter", U"\x1B|x", {kKeyEsc, 0x2D78}},
      {"Esc twice with silence between", U"\x1B|\x1B|", {kKeyEsc, kKeyEsc}},
      // Alt+key is Esc and the key at once: taken whole, nothing.
      {"Alt-A, Alt-X",
       U"\x1B"
       "a\x1Bx",
       {}},
      {"Alt-Esc", U"\x1B\x1B|", {}},
      {"Alt with a key that sends a sequence (rxvt)", U"\x1B\x1B[A\x1B\x1BOP", {}},
      {"Alt-[ and Alt-O, then silence", U"\x1B[|\x1BO|", {}},
      {"Alt-é", U"\x1Bé", {}},
      // Sequences not known: consumed whole, nothing typed.
      {"Ctrl-Up, Shift-F1, Ctrl-Delete", U"\x1B[1;5A\x1B[1;2P\x1BO2P\x1B[3;5~", {}},
      {"unknown function keys, bracketed paste marks", U"\x1B[25~\x1B[99~\x1B[200~x\x1B[201~", {0x2D78}},
      {"a terminal's answer", U"\x1B[?62;1c\x1B[>0;95;0c", {}},
      {"rxvt shifted Insert and Ctrl-Home", U"\x1B[2$\x1B[7^", {}},
      {"SS3 letters no key has", U"\x1BOa\x1BOz", {}},
      // A sequence broken by a control character: the character counts.
      {"broken by Enter", U"\x1B[1\r", {kKeyEnter}},
      {"broken by another Esc", U"\x1B[1\x1B[B", {kKeyDown}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode(c.sent), c.keys);
  }
}

TEST(InputDecoder, MouseReportsInBothEncodings) {
  InputDecoder decoder;
  auto report = [&](std::u32string_view sent) {
    std::optional<TerminalInput> last;
    for (char32_t ch : sent) last = decoder.Take(ch);
    EXPECT_FALSE(decoder.Pending());
    return last;
  };
  using A = TerminalMouse::Action;
  struct Case {
    std::u32string sent;
    A action;
    int x, y;
  };
  const Case cases[] = {
      {U"\x1B[M +$", A::kPress, 10, 3},
      {U"\x1B[M@-&", A::kMotion, 12, 5},
      {U"\x1B[M#-&", A::kRelease, 12, 5},
      {U"\x1B[M`++", A::kWheelUp, 10, 10},
      {U"\x1B[Ma!!", A::kWheelDown, 0, 0},
      {U"\x1B[<0;11;4M", A::kPress, 10, 3},
      {U"\x1B[<32;13;6M", A::kMotion, 12, 5},
      {U"\x1B[<0;13;6m", A::kRelease, 12, 5},
      {U"\x1B[<65;80;25M", A::kWheelDown, 79, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sent.begin() + 1, c.sent.end()).c_str());
    std::optional<TerminalInput> input = report(c.sent);
    ASSERT_TRUE(input.has_value());
    EXPECT_EQ(input->kind, TerminalInput::Kind::kMouse);
    EXPECT_EQ(input->mouse.action, c.action);
    EXPECT_EQ(input->mouse.x, c.x);
    EXPECT_EQ(input->mouse.y, c.y);
  }
  // A report's bytes never come out as keys, letters among them or not.
  EXPECT_EQ(Decode(U"\x1B[M ab\x1B[<0;1;1Mz"), (std::vector<std::uint16_t>{kKeyMouse, kKeyMouse, 0x2C7A}));
}

// Whatever came before, once the terminal falls silent the next key reads
// as itself: no junk, cut-off sequence or Alt leaves the decoder astray.
TEST(InputDecoder, NothingSentDerailsTheKeysAfterAPause) {
  std::mt19937 random(20261225);
  const std::u32string pieces[] = {U"\x1B", U"[", U"O",  U"M",    U"<", U"1",  U";",    U"~", U"A",
                                   U"$",    U"x", U"\r", U"\x7F", U"é", U"中", U"\x9B", U" "};
  for (int run = 0; run < 2000; ++run) {
    InputDecoder decoder;
    std::u32string sent;
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) sent += pieces[random() % std::size(pieces)];
    SCOPED_TRACE(std::string(sent.begin(), sent.end()).c_str());
    Decode(decoder, sent + U"|");
    EXPECT_FALSE(decoder.Pending());
    EXPECT_EQ(Decode(decoder, U"a\x1B[A"), (std::vector<std::uint16_t>{0x1E61, kKeyUp}));
  }
}

// Bytes as the terminal sent them; '|' marks a pause, as above.
std::vector<std::uint16_t> DecodeBytes(InputDecoder& decoder, std::string_view sent) {
  std::vector<std::uint16_t> keys;
  auto keep = [&](const std::optional<TerminalInput>& input) {
    if (input) keys.push_back(input->kind == TerminalInput::Kind::kKey ? input->key : kKeyMouse);
  };
  for (char byte : sent) keep(byte == '|' ? decoder.Timeout() : decoder.TakeByte(static_cast<std::uint8_t>(byte)));
  if (decoder.Pending()) keep(decoder.Timeout());
  return keys;
}

std::vector<std::uint16_t> DecodeBytes(std::string_view sent, std::string_view codeset = "UTF-8") {
  InputDecoder decoder;
  decoder.SetCharacters(TerminalCharacters::ForCodeset(codeset));
  return DecodeBytes(decoder, sent);
}

constexpr std::uint16_t kA = 0x1E61;       // a
constexpr std::uint16_t kCapA = 0x1E41;    // A
constexpr std::uint16_t kEAcute = 0x0082;  // é in code page 437

// A byte or sequence that is no UTF-8 is dropped, with the sequence it cut;
// every byte after it is read as the key it is, and none of it is Esc.
TEST(InputDecoder, BytesThatAreNoCharacterAreDroppedAndTheKeysAfterThemRead) {
  struct Case {
    const char* what;
    std::string sent;
    std::vector<std::uint16_t> keys;
  };
  const Case cases[] = {
      {"é in UTF-8",
       "\xC3\xA9"
       "a",
       {kEAcute, kA}},
      {"Latin-1 é alone", "\xE9", {}},
      {"Latin-1 é, then F5", "\xE9\x1B[15~", {kKeyF5}},
      {"a continuation byte alone",
       "\x80"
       "a\x1B[15~",
       {kA, kKeyF5}},
      {"a lead byte cut by an ASCII letter",
       "\xC3"
       "A",
       {kCapA}},
      {"a lead byte cut by Esc", "\xC3\x1B[15~", {kKeyF5}},
      {"three-byte sequence cut after two",
       "\xE4\xB8"
       "a",
       {kA}},
      {"C0, C1 and F5 to FF never begin",
       "\xC0\xC1\xF5\xFF"
       "a",
       {kA}},
      {"an overlong form",
       "\xE0\x80\x80"
       "a",
       {kA}},
      {"a surrogate",
       "\xED\xA0\x80"
       "a",
       {kA}},
      {"past U+10FFFF",
       "\xF4\x90\x80\x80"
       "a",
       {kA}},
      {"a character code page 437 lacks",
       "\xE4\xB8\xAD"
       "a",
       {kA}},
      {"a bad byte inside a sequence drops it",
       "\x1B[1\x80"
       "5~",
       {0x0635, 0x297E}},  // typed 5 and ~
      {"Esc then a bad byte is no Esc",
       "\x1B\x80|"
       "a",
       {kA}},
      {"Alt with a character of two bytes",
       "\x1B\xC3\xA9|"
       "a",
       {kA}},
      {"a lead byte left at a pause",
       "\xC3|"
       "a",
       {kA}},
      {"a cut paste",
       "ab\xC3\xA9\xE2\x82"
       "c\xF0\x9F\x98"
       "\x1B[15~",
       {kA, 0x3062, kEAcute, 0x2E63, kKeyF5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodeBytes(c.sent), c.keys);
  }
  // However many bad bytes come, the keyboard goes on.
  EXPECT_EQ(DecodeBytes(std::string(5000, '\xE9') + "\x1B[15~"), (std::vector<std::uint16_t>{kKeyF5}));
}

// Outside a UTF-8 locale the upper half is the locale's set; a byte it
// has no character for is dropped.
TEST(InputDecoder, ASingleByteTerminalsLettersAreThoseLetters) {
  EXPECT_EQ(DecodeBytes("\xE9"
                        "a",
                        "ISO-8859-1"),
            (std::vector<std::uint16_t>{kEAcute, kA}));
  EXPECT_EQ(DecodeBytes("\xC9\xFC", "ISO-8859-1"), (std::vector<std::uint16_t>{0x0090, 0x0081}));  // É ü
  EXPECT_EQ(DecodeBytes("\x82\x9A\xE1", "CP437"), (std::vector<std::uint16_t>{kEAcute, 0x009A, 0x00E1}));
  EXPECT_EQ(DecodeBytes("\x82\x1B[15~", "IBM437"), (std::vector<std::uint16_t>{kEAcute, kKeyF5}));
  // A Latin-1 byte after Esc is Alt with that letter: nothing.
  EXPECT_EQ(DecodeBytes("\x1B\xE9|"
                        "a",
                        "ISO-8859-1"),
            (std::vector<std::uint16_t>{kA}));
  // A C locale's terminal is read as UTF-8; so is a set nobody knows.
  EXPECT_EQ(DecodeBytes("\xC3\xA9", "ANSI_X3.4-1968"), (std::vector<std::uint16_t>{kEAcute}));
  EXPECT_EQ(DecodeBytes("\xC3\xA9", "NO-SUCH-SET"), (std::vector<std::uint16_t>{kEAcute}));
  // The bytes of a mouse report are numbers: a column past 95 is no character.
  InputDecoder decoder;
  std::optional<TerminalInput> last;
  for (char byte : std::string_view("\x1B[M \xA0!")) last = decoder.TakeByte(static_cast<std::uint8_t>(byte));
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->kind, TerminalInput::Kind::kMouse);
  EXPECT_EQ(last->mouse.x, 0xA0 - 33);
}

// For bytes that waited unread: an Esc before a byte that begins no
// sequence may be the Esc key; before a sequence's introducer it may not.
TEST(InputDecoder, AnEscAloneIsToldFromTheStartOfASequence) {
  InputDecoder decoder;
  decoder.Define(
      "\x1B"
      "h",
      TerminalKey::kF12);
  EXPECT_FALSE(decoder.EscAloneBefore('N'));  // nothing begun
  decoder.TakeByte(0x1B);
  EXPECT_TRUE(decoder.EscAloneBefore('N'));
  EXPECT_TRUE(decoder.EscAloneBefore(0xC3));
  for (std::uint8_t byte : {std::uint8_t{'['}, std::uint8_t{'O'}, std::uint8_t{0x1B}, std::uint8_t{'h'}})
    EXPECT_FALSE(decoder.EscAloneBefore(byte)) << byte;
  decoder.TakeByte('[');
  EXPECT_FALSE(decoder.EscAloneBefore('N'));
}

TEST(InputDecoder, TheTerminalTypesOwnSequencesComeFirst) {
  InputDecoder decoder;
  decoder.Define("\x1B[11~", TerminalKey::kHome);  // this terminal's Home, not the usual F1
  decoder.Define(
      "\x1B"
      "h",
      TerminalKey::kF12);                        // a key that looks like Alt-h
  decoder.Define("\x7F", TerminalKey::kDelete);  // not a sequence: not taken
  EXPECT_EQ(Decode(decoder, U"\x1B[11~\x1Bh\x1B[12~\x7F\x1B\x1B[11~"),
            (std::vector<std::uint16_t>{kKeyHome, kF12, kKeyF2, kKeyBackspace}));
}

}  // namespace
}  // namespace talmo
