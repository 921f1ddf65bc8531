#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/unicode_values.h"

// Values decoded from each character set an extract may declare.
namespace talmo {
namespace {
// The cases are laid out as tables, the bytes of a character kept together.
// clang-format off

struct Case {
  std::string_view raw;
  std::string_view decoded;
};

void ExpectDecoded(CharacterSet set, std::initializer_list<Case> cases) {
  UnicodeValues values(set);
  for (const Case& c : cases) EXPECT_EQ(values.Decode(c.raw), c.decoded) << "raw: " << c.raw;
}

TEST(UnicodeValues, AsciiIsOnlyTrimmedInEverySet) {
  for (CharacterSet set : {CharacterSet::kUndeclared, CharacterSet::kAnsel, CharacterSet::kUtf8,
                           CharacterSet::kCodePage437, CharacterSet::kWindows1252, CharacterSet::kMacRoman,
                           CharacterSet::kLatin9}) {
    ExpectDecoded(set, {{" 3 JUL", "3 JUL"},
                        {"Smith  ", "Smith"},
                        {"   ", ""},
                        {"", ""},
                        {"Mary Ann", "Mary Ann"},
                        {"tab\there", "tab\there"}});
  }
  // A view of the value itself: no copy, no library call.
  UnicodeValues values(CharacterSet::kAnsel);
  const std::string raw = "  Bristol, Gloucester ";
  EXPECT_EQ(values.Decode(raw).data(), raw.data() + 2);
}

// A NUL is U+FFFD in every set, wherever it stands (the word-wide look
// at the bytes included); other control characters stay as they are.
TEST(UnicodeValues, NulIsTheReplacementCharacterInEverySet) {
  using namespace std::literals;
  for (CharacterSet set : {CharacterSet::kUndeclared, CharacterSet::kAnsel, CharacterSet::kUtf8,
                           CharacterSet::kCodePage437, CharacterSet::kWindows1252, CharacterSet::kMacRoman}) {
    ExpectDecoded(set, {{"N\0"sv, "N\xEF\xBF\xBD"},
                        {"\0"sv, "\xEF\xBF\xBD"},
                        {"  \0\0 "sv, "\xEF\xBF\xBD\xEF\xBF\xBD"},
                        {"\x01\x1F\x7F", "\x01\x1F\x7F"}});
    // Every length up to three words, a NUL at every place; without one the
    // value itself comes back.
    UnicodeValues values(set);
    for (std::size_t length = 1; length <= 24; ++length) {
      const std::string plain = std::string("abcdefghijklmnopqrstuvwx").substr(0, length);
      EXPECT_EQ(values.Decode(plain).data(), plain.data()) << length;
      for (std::size_t at = 0; at < length; ++at) {
        std::string raw = plain;
        raw[at] = '\0';
        EXPECT_EQ(values.Decode(raw), plain.substr(0, at) + "\xEF\xBF\xBD" + plain.substr(at + 1))
            << length << " " << at;
        if (set != CharacterSet::kCodePage437) continue;
        raw[at] = '\x80';  // the lowest byte past ASCII, found at every place too
        EXPECT_EQ(values.Decode(raw), plain.substr(0, at) + "\xC3\x87" + plain.substr(at + 1)) << length << " " << at;
      }
    }
  }
  ExpectDecoded(CharacterSet::kUtf8, {{"Jos\xC3\xA9\0"sv, "Jos\xC3\xA9\xEF\xBF\xBD"}});
  ExpectDecoded(CharacterSet::kAnsel, {{"Jos\xE2" "e\0"sv, "Jos\xC3\xA9\xEF\xBF\xBD"}});
  ExpectDecoded(CharacterSet::kCodePage437, {{"Jos\x82\0"sv, "Jos\xC3\xA9\xEF\xBF\xBD"}});
}

TEST(UnicodeValues, AnselLettersSignsAndMarksBeforeTheirLetter) {
  ExpectDecoded(CharacterSet::kAnsel,
                {
                    {"Dolor\xE2" "es", "Dolorés"},
                    {"Ni\xE4no", "Niño"},
                    {"M\xE8uller", "Müller"},
                    {"\xA1\xF1" "aka", "Łąka"},
                    {"\xB2stergaard", "østergaard"},
                    {"Stra\xCF" "e", "Straße"},
                    {"Stra\xC7" "e", "Straße"},
                    {"\xA5" "lfric \xB5", "Ælfric æ"},
                    {"\xA3" "or\xB3" "e", "Đorđe"},
                    {"\xB4" "\xBA" "\xB8", "þðı"},
                    {"\xC3 1850 \xB9" "5 \xC8" "3", "© 1850 £5 €3"},
                    // Two marks on one letter: ANSEL order kept, then composed.
                    {"\xE8\xE2u", "ǘ"},
                    {"\xF0" "c", "ç"},
                    {"\xF2\xE3" "a", "ậ"},
                    // A mark with no letter after it, at the end of a value
                    // or where a long line was cut, marks nothing: dropped.
                    {"Smith\xE2", "Smith"},
                    {"1850\xE2\xE8", "1850"},
                    {"\xE2", ""},
                    {"Smith \xE2  ", "Smith"},
                    {"Dolor\xE2" "es \xE2", "Dolorés"},
                    // A mark over a blank: the blank carries it and is kept.
                    {"\xE2 x", " \xCC\x81x"},
                    // The halves of a ligature, one for one.
                    {"\xEBt\xECs", "t\xEF\xB8\xA0s\xEF\xB8\xA1"},
                    // Codes with no character.
                    {"a\x80" "b\xAF" "c\xD5" "d\xFF", "a\uFFFDb\uFFFDc\uFFFDd\uFFFD"},
                    // A mark before an invalid code marks the replacement.
                    {"\xE1\x9F", "\uFFFD\xCC\x80"},
                });
}

TEST(UnicodeValues, Utf8IsValidatedAndComposed) {
  ExpectDecoded(CharacterSet::kUtf8,
                {
                    {"  Dolorès ", "Dolorès"},
                    {"Łódź ñ ü ø ß", "Łódź ñ ü ø ß"},
                    // Decomposed input comes out composed.
                    {"Dolore\xCC\x80s", "Dolorès"},
                    {"u\xCC\x88\xCC\x81", "ǘ"},
                    // Marks after a letter of two bytes, and in two places.
                    {"\xC3\xB8\xCC\x81", "ǿ"},
                    {"\xC5\x81" "e\xCC\x81 x o\xCC\x88 y", "Łé x ö y"},
                    // Marks in the wrong canonical order are put in order.
                    {"a\xCC\x81\xCC\xA3", "ạ\xCC\x81"},
                    // Each ill-formed part becomes one U+FFFD.
                    {"a\xC0\xAF" "b", "a\uFFFD\uFFFDb"},                // overlong
                    {"a\xE0\x80\xAF" "b", "a\uFFFD\uFFFD\uFFFDb"},      // overlong, three bytes
                    {"a\xED\xA0\x80" "b", "a\uFFFD\uFFFD\uFFFDb"},      // surrogate
                    {"a\xF4\x90\x80\x80" "b", "a\uFFFD\uFFFD\uFFFD\uFFFDb"},  // past U+10FFFF
                    {"a\xE2\x82" "b", "a\uFFFDb"},                      // cut short
                    {"ab\xE2\x82", "ab\uFFFD"},                         // cut short at the end
                    {"a\x80\x80" "b", "a\uFFFD\uFFFDb"},                // lone continuation bytes
                    {"\xF0\x9F\x98\x80 x", "\xF0\x9F\x98\x80 x"},       // four bytes, valid
                });
}

TEST(UnicodeValues, CodePage437) {
  ExpectDecoded(CharacterSet::kCodePage437,
                {
                    {"Dolor\x8A" "s", "Dolorès"},
                    {"\x82 \xA4 \x81 \x9A \xE1 \x9B \x9C", "é ñ ü Ü ß ¢ £"},
                    {"\xB0\xC9\xFF", "░╔\u00A0"},
                    // Control characters stay control characters, as in an
                    // ASCII value, not the glyphs the screen draws for them.
                    {"\x82\x01\x7F", "é\x01\x7F"},
                });
}

TEST(UnicodeValues, Windows1252) {
  ExpectDecoded(CharacterSet::kWindows1252,
                {
                    {"Dolor\xE8s", "Dolorès"},
                    {"\xE9 \xF1 \xFC \xF8 \xDF \xC5", "é ñ ü ø ß Å"},
                    {"\x80 \x8A \x9C \x9F", "€ Š œ Ÿ"},
                    // The five codes Windows 1252 leaves undefined.
                    {"\x81\x8D\x8F\x90\x9D", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
                });
}

TEST(UnicodeValues, MacRoman) {
  ExpectDecoded(CharacterSet::kMacRoman,
                {
                    {"Dolor\x8F" "s", "Dolorès"},
                    {"\x8E \x96 \x9F \xBF \xA7 \x81", "é ñ ü ø ß Å"},
                    {"\xBD \xDB", "Ω €"},
                    // Apple's logo, in the private use area.
                    {"\xF0", "\uF8FF"},
                });
}

TEST(UnicodeValues, Latin9) {
  ExpectDecoded(CharacterSet::kLatin9,
                {
                    {"Dolor\xE8s", "Dolorès"},
                    {"\xA4 5 \xA6\xA8 \xB4\xB8 \xBC\xBD \xBE", "€ 5 Šš Žž Œœ Ÿ"},
                    {"\xE9 \xF1 \xA3", "é ñ £"},
                });
}

TEST(UnicodeValues, UndeclaredIsUtf8WhenValidElseCodePage437) {
  ExpectDecoded(CharacterSet::kUndeclared,
                {
                    {"Dolorès", "Dolorès"},
                    {"Dolore\xCC\x80s", "Dolorès"},
                    {"Dolor\x8A" "s", "Dolorès"},
                    // One invalid byte makes the whole value code page 437.
                    {"Dolorès \x82", "Dolor├¿s é"},
                });
}

TEST(UnicodeValues, LongValuesAreNeverCut) {
  UnicodeValues values(CharacterSet::kAnsel);
  const std::string raw(255, '\xB5');  // æ, two bytes each in UTF-8
  const std::string_view decoded = values.Decode(raw);
  EXPECT_EQ(decoded.size(), 510u);
  EXPECT_EQ(decoded.substr(508), "æ");
}

// clang-format on
}  // namespace
}  // namespace talmo
