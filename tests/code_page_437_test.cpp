#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/code_page_437.h"

namespace talmo {
namespace {

TEST(CodePage437, GlyphsOfTheScreen) {
  struct Case {
    std::uint8_t code;
    char32_t unicode;
  };
  const Case cases[] = {
      {0x00, U' '}, {0x01, U'☺'}, {0x02, U'☻'}, {0x03, U'♥'}, {0x0D, U'♪'}, {0x0A, U'◙'},      {0x1F, U'▼'},
      {0x20, U' '}, {'A', U'A'},  {0x7E, U'~'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x81, U'ü'},      {0x82, U'é'},
      {0x90, U'É'}, {0x9A, U'Ü'}, {0xA4, U'ñ'}, {0xA5, U'Ñ'}, {0xB0, U'░'}, {0xB1, U'▒'},      {0xB2, U'▓'},
      {0xB3, U'│'}, {0xCD, U'═'}, {0xD5, U'╒'}, {0xB8, U'╕'}, {0xD4, U'╘'}, {0xBE, U'╛'},      {0xC9, U'╔'},
      {0xDB, U'█'}, {0xE1, U'ß'}, {0xE6, U'µ'}, {0xF8, U'°'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int{c.code});
    EXPECT_EQ(UnicodeOf437(c.code), c.unicode);
  }
}

// Every code but 0 (a blank, like 0x20) has a glyph of its own, and the
// reverse lookup finds the code again.
TEST(CodePage437, EveryCodeComesBackFromItsGlyph) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << code);
    const char32_t glyph = UnicodeOf437(static_cast<std::uint8_t>(code));
    EXPECT_GE(glyph, U' ');
    if (code == 0) {
      EXPECT_EQ(CodeOf437(glyph), 0x20);
      continue;
    }
    EXPECT_TRUE(seen.insert(glyph).second) << "glyph shared with another code";
    EXPECT_EQ(CodeOf437(glyph), code);
  }
}

TEST(CodePage437, CharactersItLacksHaveNoCode) {
  for (char32_t ch : {U'\0', U'\a', U'\x1B', U'\x7F', U'€', U'ő', U'中', U'\U0001F600'}) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<std::uint32_t>(ch));
    EXPECT_FALSE(CodeOf437(ch).has_value());
  }
}

TEST(CodePage437, TextAsUtf8) {
  EXPECT_EQ(Utf8From437("\xD5\xCD\xB8 A\x82\xB1\x01"), "╒═╕ Aé▒☺");
  EXPECT_EQ(Utf8From437(std::string(1, '\0')), " ");
  EXPECT_EQ(Utf8From437(""), "");
}

TEST(CodePage437, UpperCaseKeepsWhatHasNoUpperCase) {
  EXPECT_EQ(UpperCase437('q'), 'Q');
  EXPECT_EQ(UpperCase437(0x82), 0x90);
  EXPECT_EQ(UpperCase437(0xA4), 0xA5);
  EXPECT_EQ(UpperCase437(0x83), 0x83);  // â: no Â in the code page
  EXPECT_EQ(UpperCase437('1'), '1');
}

}  // namespace
}  // namespace talmo
