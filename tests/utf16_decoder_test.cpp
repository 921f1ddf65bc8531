#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/utf16_decoder.h"
#include "test_support.h"

// The UTF-16 decoder gives the same UTF-8 whichever way the text reaches
// it: a unit that is not ASCII at every place of the blocks the ASCII runs
// are copied in, a piece ending anywhere, and any room down to the least.
namespace talmo {
namespace {

using test::HexDiff;
using test::Utf16Copy;

const std::string kFffd = "\xEF\xBF\xBD";

// A unit given by its value, in either byte order.
std::string Unit(unsigned value, bool big_endian) {
  const char high = static_cast<char>(value >> 8), low = static_cast<char>(value & 0xFF);
  return big_endian ? std::string{high, low} : std::string{low, high};
}

struct Odd {
  const char* what;
  std::vector<unsigned> units;
  std::string text;  // what they decode to
};

// What is met among ASCII, each a unit or two: the edges of ASCII, units
// whose one byte alone would read as an ASCII letter, pairs, and what is
// no character.
std::vector<Odd> Odds() {
  return {
      {"NUL", {0x0000}, std::string(1, '\0')},
      {"U+007F, the last of ASCII", {0x007F}, "\x7F"},
      {"U+0080, the first past it", {0x0080}, "\xC2\x80"},
      {"U+00FF", {0x00FF}, "\xC3\xBF"},
      {"U+0141, its low byte an A", {0x0141}, "Ł"},
      {"U+4100, its high byte an A", {0x4100}, "\xE4\x84\x80"},
      {"U+8041, its low byte an A, its high one's top bit set", {0x8041}, "\xE8\x81\x81"},
      {"U+738B, a letter of three bytes", {0x738B}, "王"},
      {"U+FFFD", {0xFFFD}, kFffd},
      {"a surrogate pair", {0xD83D, 0xDE00}, "😀"},
      {"a high surrogate alone", {0xD83D}, kFffd},
      {"a low surrogate alone", {0xDE00}, kFffd},
      {"a low surrogate, then a high one, both alone", {0xDE00, 0xD83D}, kFffd + kFffd},
      {"two high surrogates, then a low one", {0xDBFF, 0xDBFF, 0xDFFF}, kFffd + "\U0010FFFF"},
  };
}

struct Piece {
  std::string bytes;
  std::string text;
};

// `odd` after `before` ASCII units, with ASCII after it up to past two of
// the largest blocks.
Piece WithOddAt(const Odd& odd, std::size_t before, bool big_endian) {
  Piece piece;
  for (std::size_t i = 0; i < before; ++i) piece.text += static_cast<char>('a' + i % 26);
  piece.bytes = Utf16Copy(piece.text, big_endian, false);
  for (unsigned unit : odd.units) piece.bytes += Unit(unit, big_endian);
  piece.text += odd.text;
  const std::string after = test::Repeat("0123456789", 14);
  piece.bytes += Utf16Copy(after, big_endian, false);
  piece.text += after;
  return piece;
}

// Decodes `bytes` cut at `cut`, each part with at most `room` bytes of room
// at a time, giving the decoder again what it did not take.
std::string Decoded(const std::string& bytes, std::size_t cut, std::size_t room, bool big_endian) {
  Utf16Decoder decoder(big_endian);
  std::string text;
  std::string out(room, '?');
  for (std::string_view part : {std::string_view(bytes).substr(0, cut), std::string_view(bytes).substr(cut)}) {
    while (!part.empty()) {
      const Utf16Decoder::Step step = decoder.Decode(part.data(), part.size(), out.data(), room);
      EXPECT_GT(step.taken, 0u) << "nothing taken with room for " << room;
      EXPECT_LE(step.made, room);
      if (step.taken == 0) return text;
      text.append(out, 0, step.made);
      part.remove_prefix(step.taken);
    }
  }
  out.assign(Utf16Decoder::kMinRoom, '?');
  text.append(out, 0, decoder.Finish(out.data()));
  return text;
}

TEST(Utf16Decoder, AUnitThatIsNoAsciiAtEveryPlaceOfABlock) {
  for (bool big_endian : {false, true}) {
    for (const Odd& odd : Odds()) {
      for (std::size_t before = 0; before <= 140; ++before) {
        SCOPED_TRACE(std::string(odd.what) + (big_endian ? ", big" : ", little") + " endian, after " +
                     std::to_string(before) + " ASCII units");
        const Piece piece = WithOddAt(odd, before, big_endian);
        Utf16Decoder decoder(big_endian);
        std::string out(Utf16Decoder::MaxOutput(piece.bytes.size()), '?');
        const std::size_t made = decoder.Decode(piece.bytes.data(), piece.bytes.size(), out.data());
        out.resize(made + decoder.Finish(out.data() + made));
        ASSERT_EQ(out, piece.text) << HexDiff(piece.text, out);
      }
    }
  }
}

TEST(Utf16Decoder, APieceMayEndAnywhereAndTheRoomBeAnySize) {
  // Around the odd units, a piece's end splits them and their pairs, and
  // rooms at a block's size and either side of it stop a run anywhere.
  for (bool big_endian : {false, true}) {
    for (const Odd& odd : Odds()) {
      for (std::size_t before : {0u, 7u, 15u, 16u, 31u, 63u, 64u, 127u}) {
        const Piece piece = WithOddAt(odd, before, big_endian);
        for (std::size_t cut = 2 * before; cut <= 2 * (before + odd.units.size()) + 1; ++cut) {
          for (std::size_t room : {Utf16Decoder::kMinRoom, std::size_t{7}, std::size_t{16}, std::size_t{17},
                                   std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{4096}}) {
            SCOPED_TRACE(std::string(odd.what) + (big_endian ? ", big" : ", little") + " endian, after " +
                         std::to_string(before) + " ASCII units, cut at " + std::to_string(cut) + ", room " +
                         std::to_string(room));
            const std::string out = Decoded(piece.bytes, cut, room, big_endian);
            ASSERT_EQ(out, piece.text) << HexDiff(piece.text, out);
          }
        }
      }
    }
  }
}

TEST(Utf16Decoder, WhatIsLeftAtTheEndIsNoCharacter) {
  // A high surrogate, or an odd byte, at the text's end; an odd byte held
  // over a piece that is only its partner.
  for (bool big_endian : {false, true}) {
    const std::string a = Utf16Copy("A", big_endian, false), high = Unit(0xD83D, big_endian);
    struct {
      std::string bytes;
      std::string text;
    } cases[] = {
        {a + high, "A" + kFffd},
        {a + "x", "A" + kFffd},
        {high + "x", kFffd + kFffd},
        {"x", kFffd},
    };
    for (const auto& c : cases) {
      for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
        SCOPED_TRACE(HexDiff("", c.bytes) + (big_endian ? " big" : " little") + " endian, cut at " +
                     std::to_string(cut));
        EXPECT_EQ(Decoded(c.bytes, cut, Utf16Decoder::kMinRoom, big_endian), c.text);
      }
    }
  }
}

}  // namespace
}  // namespace talmo
