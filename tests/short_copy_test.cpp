#include <gtest/gtest.h>

#include <string>

#include "text/inline_text.h"
#include "text/short_copy.h"

namespace talmo {
namespace {

// The copies are made of overlapping moves whose sizes change at 4, 8 and
// 16 bytes: every length must come out exact, with nothing written outside
// the target (FillBlanksOver excepted, which may blank its 15 bytes of room).
TEST(ShortCopy, EveryLengthIsCopiedExactly) {
  std::string source(320, '\0');
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>('A' + i % 26);
  for (std::size_t n = 0; n <= 300; ++n) {
    SCOPED_TRACE(n);
    std::string target(n + 32, '#');
    CopyShort(target.data() + 8, source.data() + 1, n);
    EXPECT_EQ(target, std::string(8, '#') + source.substr(1, n) + std::string(24, '#'));

    std::string blanked(n + 32, '#');
    FillBlanksOver(blanked.data() + 8, n);
    EXPECT_EQ(blanked.substr(0, 8 + n), std::string(8, '#') + std::string(n, ' '));
    EXPECT_EQ(blanked.substr(8 + n + 15), std::string(9, '#'));
  }
}

// A copy from a text with room reads 16 bytes whatever its length and may
// write them: what lies past the text must be written over by the caller,
// and nothing may be written past 16 bytes or the text's end.
TEST(ShortCopy, CopiesFromRoomWriteTheTextAndAtMostSixteenBytes) {
  std::string source(320, '\0');
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>('A' + i % 26);
  for (std::size_t n = 0; n <= 300; ++n) {
    SCOPED_TRACE(n);
    const std::size_t written = n > 16 ? n : 16;
    std::string target(n + 40, '#');
    CopyFromRoom(target.data() + 8, source.data() + 1, n);
    EXPECT_EQ(target.substr(0, 8 + written), std::string(8, '#') + source.substr(1, written));
    EXPECT_EQ(target.substr(8 + written), std::string(target.size() - 8 - written, '#'));
  }
}

// Fitted: the text cut or padded with blanks to the width, with at most 16
// bytes of whatever (text or blanks) past the width.
TEST(ShortCopy, FittedCopiesCutOrPadToTheWidth) {
  const std::string source = std::string(300, 'x') + std::string(16, '?');
  for (std::size_t width : {0u, 1u, 6u, 15u, 16u, 17u, 31u, 32u, 33u, 50u, 255u})
    for (std::size_t n : {0u, 1u, 5u, 15u, 16u, 17u, 40u, 255u}) {
      SCOPED_TRACE(testing::Message() << "width " << width << ", text " << n);
      std::string target(width + 64, '#');
      CopyFittedFromRoom(target.data() + 8, source.data() + 300 - n, n, width);
      const std::size_t kept = n < width ? n : width;
      EXPECT_EQ(target.substr(8, width), std::string(kept, 'x') + std::string(width - kept, ' '));
      EXPECT_EQ(target.substr(0, 8), std::string(8, '#'));
      EXPECT_EQ(target.substr(8 + width + 16), std::string(target.size() - 24 - width, '#'));
    }
}

TEST(InlineText, HoldsUpTo255CharactersAndReadsAsAString) {
  InlineText text("John");
  EXPECT_EQ(text, "John");
  EXPECT_EQ(text.size(), 4u);
  text = std::string(255, 'x');
  EXPECT_EQ(text, std::string(255, 'x'));
  text = std::string(300, 'y');  // longer than any line: cut
  EXPECT_EQ(text, std::string(255, 'y'));
  text.clear();
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(std::string_view(text), "");
}

// Read ahead, a text is moved in 16 or 32 bytes up to those lengths: each
// length around the steps must come out exact, over a longer text held
// before, and an empty text that points nowhere is not read.
TEST(InlineText, ReadAheadTakesEveryLengthExactly) {
  std::string source(255 + InlineText::kReadAhead, '\0');
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>('a' + i % 26);
  for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 100u, 255u}) {
    InlineText text(std::string(255, '#'));
    text.AssignReadable(std::string_view(source.data() + 1, n));
    EXPECT_EQ(text, source.substr(1, n)) << n;
  }
  InlineText text("held");
  text.AssignReadable(std::string_view{});
  EXPECT_TRUE(text.empty());
}

TEST(InlineText, SwapExchangesTextsOfEveryLength) {
  for (std::size_t a : {0u, 1u, 7u, 16u, 40u, 255u})
    for (std::size_t b : {0u, 3u, 17u, 255u}) {
      InlineText first(std::string(a, 'a'));
      InlineText second(std::string(b, 'b'));
      first.swap(second);
      EXPECT_EQ(first, std::string(b, 'b')) << a << " " << b;
      EXPECT_EQ(second, std::string(a, 'a')) << a << " " << b;
    }
  InlineText self("same");
  self.swap(self);
  EXPECT_EQ(self, "same");
}

}  // namespace
}  // namespace talmo
