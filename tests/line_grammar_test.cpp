#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "input/line_grammar.h"

namespace talmo {
namespace {

TEST(SplitLine, LevelIsTheFirstCharacterAsADigitAndRestStartsAtTheThird) {
  struct Case {
    std::string_view line;
    int level;
    std::string_view rest;
  };
  const Case cases[] = {
      {"0 HEAD", 0, "HEAD"},
      {"1 NAME John /Smith/", 1, "NAME John /Smith/"},
      {"2 DATE 12 MAR 1850", 2, "DATE 12 MAR 1850"},
      {"9 X", 9, "X"},
      {"", 0, ""},
      {"1", 1, ""},
      {"1 ", 1, ""},
      {" 1 NAME", 0, " NAME"},  // a leading blank is no digit
      {"12 X", 1, " X"},        // one digit only; the second character is never looked at
      {"1XNAME", 1, "NAME"},
      {"+1 X", 0, " X"},
      {"-1 X", 0, " X"},
      {"A TAG", 0, "TAG"},
      {"\t1 X", 0, " X"},
      {"/ X", 0, "X"},  // the characters next to the digits
      {": X", 0, "X"},
      {"\xB9 X", 0, "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "line '" << c.line << "'");
    IndexLine l = SplitLine(c.line);
    EXPECT_EQ(l.Level, c.level);
    EXPECT_EQ(l.Rest, c.rest);
  }
}

TEST(SplitLine, TagAndValuePositions) {
  struct Case {
    std::string_view rest;
    std::string_view tag;
    std::string_view value;
    std::string_view name_text;
  };
  const Case cases[] = {
      {"NAME John /Smith/", "NAME", "John /Smith/", " John /Smith/"},
      {"SOUR IGI", "SOUR", "IGI", " IGI"},
      {"CHR", "CHR", "", ""},  // "CHR" as a tag matches a rest of exactly "CHR" only
      {"CHR X", "CHR ", "", "X"},
      {"DATE", "DATE", "", ""},
      {"DATE ", "DATE", "", " "},
      {"DATE 1", "DATE", "1", " 1"},
      {"SEX M", "SEX ", "", "M"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rest '" << c.rest << "'");
    EXPECT_EQ(TagOf(c.rest), c.tag);
    EXPECT_EQ(ValueOf(c.rest), c.value);
    EXPECT_EQ(NameTextOf(c.rest), c.name_text);
  }
}

TEST(SplitLine, TagKeysMatchExactlyWhenTheTagsDo) {
  using namespace std::string_literals;
  const std::string rests[] = {"",      "C",   "CH",    "CHR", "CHR X",     "CHR\0"s,           "CHR\0X"s, "NAME John",
                               "NAMEX", "NAM", "SEX M", "SEX", "\0\0\0\0"s, "\xFF\xFF\xFF\xFF", "DATE 1",  "DATE"};
  const std::string tags[] = {
      "", "C", "CH", "CHR", "CHR ", "CHR\0"s, "NAME", "NAM", "SEX ", "SEX", "\0\0\0\0"s, "\xFF\xFF\xFF\xFF", "DATE"};
  for (const std::string& rest : rests)
    for (const std::string& tag : tags) {
      SCOPED_TRACE(testing::Message() << "rest '" << rest << "', tag '" << tag << "'");
      EXPECT_EQ(TagKeyOf(rest) == TagKey(tag), TagOf(rest) == tag);
    }
}

TEST(RecordLetter, OnlyTheLastThreeCharactersCount) {
  struct Case {
    std::string_view rest;
    char letter;
  };
  const Case cases[] = {
      {"HEAD", 'H'}, {"TRLR", 'E'}, {"@I1@ INDI", 'I'}, {"@F1@ FAM", 'F'}, {"FAM", 'F'},  {"INDI", 'I'},
      {"EAD", 'H'},  {"XNDI", 'I'}, {"@S1@ SUBM", ' '}, {"HEAD ", ' '},    {"head", ' '}, {"", ' '},
      {"AD", ' '},   {"D", ' '},    {"FAMILY", ' '},    {"TRLR\r", ' '},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rest '" << c.rest << "'");
    EXPECT_EQ(RecordLetter(c.rest), c.letter);
  }
}

TEST(RecordLetter, FromWholeLevelZeroLines) {
  EXPECT_EQ(RecordLetter(SplitLine("0 HEAD").Rest), 'H');
  EXPECT_EQ(RecordLetter(SplitLine("0 TRLR").Rest), 'E');
  EXPECT_EQ(RecordLetter(SplitLine("0 @S1@ SUBM").Rest), ' ');
  EXPECT_EQ(RecordLetter(SplitLine("0 HEAD ").Rest), ' ');
}

TEST(SexValue, OnlyASingleCapitalLetterEndingTheLine) {
  struct Case {
    std::string_view rest;
    char sex;
  };
  const Case cases[] = {
      {"SEX M", 'M'}, {"SEX F", 'F'},    {"SEX U", ' '},  {"SEX m", ' '},
      {"SEX f", ' '}, {"SEX MALE", ' '}, {"SEX M ", ' '}, {"SEX F ", ' '},
      {"SEX ", ' '},  {"SEX", ' '},      {"NAME M", ' '}, {"SEXXM", 'M'},  // the fourth character is not examined
      {"sex M", ' '}, {"", ' '},         {"SEX  M", ' '},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rest '" << c.rest << "'");
    EXPECT_EQ(SexValue(c.rest), c.sex);
  }
}

TEST(SplitName, GivenNameBeforeTheSlashesSurnameBetween) {
  struct Case {
    std::string_view name;
    std::string_view given;
    std::string_view surname;
  };
  const Case cases[] = {
      {" John /Smith/", "John ", "Smith"},
      {" /Smith/", "", "Smith"},
      {"/Smith/", "", "Smith"},
      {" John Smith", "", ""},
      {" John /Smith", "John ", ""},
      {" John //", "John ", ""},
      {" John /Smith/ Jr", "John ", "Smith"},
      {" Mary Ann /Van Der Berg/", "Mary Ann ", "Van Der Berg"},
      {"  John  /Smith/", " John  ", "Smith"},  // only the first character is dropped
      {"X/Smith/", "", "Smith"},
      {"XY/Smith/", "Y", "Smith"},
      {" John / Smith /", "John ", " Smith "},
      {" John /Smith/Jones/", "John ", "Smith"},
      {"", "", ""},
      {"/", "", ""},
      {"//", "", ""},
      // slashes on either side of each eight-character word, and past the last whole word
      {" Abcdef/Ghijklmn/", "Abcdef", "Ghijklmn"},
      {" Abcdefg/Hijklmn/", "Abcdefg", "Hijklmn"},
      {" Abcdefghijklmnopq /R/", "Abcdefghijklmnopq ", "R"},
      {" Abcdefghijklmnop /Qrstuvwxyzabcdefg", "Abcdefghijklmnop ", ""},
      // a byte one above a slash, and one that differs from it only in its top bit, are not slashes
      {" Jo/.hn/.Smithson./", "Jo", ".hn"},
      {" Abc\xAF\xAF\xAF"
       "defgh/Ij\xAF"
       "k/",
       "Abc\xAF\xAF\xAF"
       "defgh",
       "Ij\xAF"
       "k"},
      {" A/B/", "A", "B"},
  };
  // Names of 64 characters and more, the second slash last.
  const std::string given(40, 'G');
  const std::string name64 = " " + given + "/" + std::string(21, 'S') + "/";
  const std::string name65 = " " + given + "/" + std::string(22, 'S') + "/";
  const std::string name200 = " " + given + "/" + std::string(157, 'S') + "/";
  const Case long_cases[] = {
      {name64, given, std::string_view(name64).substr(42, 21)},
      {name65, given, std::string_view(name65).substr(42, 22)},
      {name200, given, std::string_view(name200).substr(42, 157)},
      {std::string_view(name200).substr(0, 199), given, ""},
  };
  ASSERT_EQ(name64.size(), 64u);
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.insert(all.end(), std::begin(long_cases), std::end(long_cases));
  for (const Case& c : all) {
    SCOPED_TRACE(testing::Message() << "name '" << c.name << "'");
    NameParts parts = SplitName(c.name);
    EXPECT_EQ(parts.given, c.given);
    EXPECT_EQ(parts.surname, c.surname);
  }
}

TEST(SplitDate, LastFourCharactersAreTheYearTheRestIsPaddedToSix) {
  struct Case {
    std::string_view date;
    std::string_view year;
    std::string_view day_month;
  };
  const Case cases[] = {
      {"12 MAR 1850", "1850", "12 MAR"},
      {"5 MAR 1850", "1850", " 5 MAR"},
      {"ABT 1850", "1850", "   ABT"},
      {"1850", "1850", "      "},
      {"  1850  ", "1850", "      "},
      {"\t12 MAR 1850\r", "1850", "12 MAR"},  // control characters are trimmed like blanks
      {"BEF 12 MAR 1850", "1850", "BEF 12 MAR"},
      {"MAR 185", "185", "   MAR"},  // ' 185' reads as 185
      {"12 MAR  850", "850", "12 MAR"},
      {"12 MAR 18?0", "", ""},
      {"12 MAR 18 0", "", ""},
      {"0000", "", ""},
      {"  0", "", ""},
      {"185", "", ""},
      {"", "", ""},
      {"    ", "", ""},
      {"JAN 1850s", "", ""},
      {"MAR -185", "-185", "   MAR"},  // a sign is part of the ordinary conversion
      {"MAR +185", "+185", "   MAR"},
      {"MAR   -", "", ""},
      {"ABOUT THE YEAR 1850", "1850", "ABOUT THE YEAR"},
      {"12 MAR 18:0", "", ""},  // the characters just past the digits and before them
      {"12 MAR 18/0", "", ""},
      {"1 JAN 0000", "", ""},
      {"1 JAN 0001", "0001", " 1 JAN"},
      {"12 MAR 1850\x1F", "1850", "12 MAR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "date '" << c.date << "'");
    DayMonthRoom room;
    DateParts parts = SplitDate(c.date, room);
    EXPECT_EQ(parts.year, c.year);
    EXPECT_EQ(parts.day_month, c.day_month);
  }
}

// A dual year (the old and the new year of a date before 25 March, before
// 1752) is one year text wherever the date has it at its end; anywhere else
// the date splits as any other.
TEST(SplitDate, DualYearAtTheEndIsTheYearWhole) {
  struct Case {
    std::string_view date;
    std::string_view year;
    std::string_view day_month;
  };
  const Case cases[] = {
      {"11 FEB 1731/32", "1731/32", "11 FEB"},
      {"1731/32", "1731/32", "      "},
      {"1731/2", "1731/2", "      "},
      {"5 FEB 1731/2", "1731/2", " 5 FEB"},
      {"FEB 1731/32", "1731/32", "   FEB"},
      {"BEF 11 FEB 1731/32", "1731/32", "BEF 11 FEB"},
      {"ABT 1699/00", "1699/00", "   ABT"},
      {"  11 FEB 1731/32 \r", "1731/32", "11 FEB"},
      {"11 FEB  1731/32", "1731/32", "11 FEB"},
      {"11FEB1731/32", "1731/32", " 11FEB"},
      {"FROM 1731/32 TO 1740", "1740", "FROM 1731/32 TO"},  // not at the end: split as ever
      {"11 FEB 1731/32 AD", "", ""},
      {"11 FEB 1731/", "", ""},
      {"11 FEB 1731/321", "", ""},
      {"11 FEB 1731/3A", "", ""},
      {"11 FEB 173/32", "", ""},
      {"11 FEB 17X1/32", "", ""},
      {"11 FEB 0000/01", "", ""},
      {"11 FEB 1731-32", "", ""},
      {"1731//2", "", ""},
      {"/32", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "date '" << c.date << "'");
    DayMonthRoom room;
    DateParts parts = SplitDate(c.date, room);
    EXPECT_EQ(parts.year, c.year);
    EXPECT_EQ(parts.day_month, c.day_month);
  }
}

}  // namespace
}  // namespace talmo
