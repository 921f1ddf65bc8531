#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "tests/support/memory_file_system.h"
#include "text/text_services.h"

namespace talmo {
namespace {

TEST(TextServices, FitTextPadsThenCutsToExactlyTheWidth) {
  struct Case {
    int width;
    std::string text;
    std::string fitted;
  };
  const Case cases[] = {
      {5, "Smith", "Smith"},
      {3, "Smith", "Smi"},
      {7, "Li", "Li     "},
      {0, "Smith", ""},
      {0, "", ""},
      {4, "", "    "},
      {1, "M", "M"},
      {255, "x", "x" + std::string(254, ' ')},
      {255, std::string(300, 'y'), std::string(255, 'y')},
      {6, " 5 MAR", " 5 MAR"},
      {2, "\xB0\xB1\xB2", "\xB0\xB1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " on '" << c.text << "'");
    EXPECT_EQ(FitText(c.width, c.text), c.fitted);
    std::string out = "ab";
    AppendFitted(out, c.width, c.text);
    EXPECT_EQ(out, "ab" + c.fitted);
  }
}

TEST(TextServices, RepeatCharUsesTheLowEightBitsOfTheCount) {
  struct Case {
    int count;
    std::size_t length;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {31, 31}, {255, 255}, {256, 0}, {257, 1}, {511, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count);
    EXPECT_EQ(RepeatChar(c.count, '\xB1'), std::string(c.length, '\xB1'));
  }
}

TEST(TextServices, IntTextAndLongTextAreBareDecimals) {
  EXPECT_EQ(IntText(0), "0");
  EXPECT_EQ(IntText(7), "7");
  EXPECT_EQ(IntText(-1), "-1");
  EXPECT_EQ(IntText(4), "4");
  EXPECT_EQ(IntText(std::numeric_limits<std::int16_t>::max()), "32767");
  EXPECT_EQ(IntText(std::numeric_limits<std::int16_t>::min()), "-32768");
  EXPECT_EQ(LongText(0), "0");
  EXPECT_EQ(LongText(1000000), "1000000");
  EXPECT_EQ(LongText(-42), "-42");
  EXPECT_EQ(LongText(std::numeric_limits<std::int32_t>::max()), "2147483647");
  EXPECT_EQ(LongText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

TEST(TextServices, HomeDirectoryIsTheProgramsDirectoryWithASeparator) {
  struct Case {
    const char* program;
    const char* home;
  };
  const Case cases[] = {
      {"C:\\TOOLS\\PROG.EXE", "C:\\TOOLS\\"},
      {"C:\\PROG.EXE", "C:\\"},
      {"C:PROG.EXE", "C:"},
      {"/usr/local/bin/talmo", "/usr/local/bin/"},
      {"/talmo", "/"},
      {"talmo", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    MemoryFileSystem fs;
    fs.SetProgramFileName(c.program);
    EXPECT_EQ(HomeDirectory(fs), c.home);
  }
}

}  // namespace
}  // namespace talmo
