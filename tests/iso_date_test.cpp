#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "input/iso_date.h"

namespace talmo {
namespace {

TEST(IsoDateOf, NamesTheDateAsFarAsTheTextGoes) {
  struct Case {
    std::string_view date;
    std::string_view iso;
  };
  const Case cases[] = {
      {"12 MAR 1850", "1850-03-12"},
      {"5 MAR 1850", "1850-03-05"},
      {"05 mar 1850", "1850-03-05"},
      {"  12   Mar   1850  ", "1850-03-12"},
      {"MAR 1850", "1850-03"},
      {"1850", "1850"},
      {"185", "0185"},
      {"31 DEC 1899", "1899-12-31"},
      {"1 JAN 1900", "1900-01-01"},
      // qualifiers stay in the day/month column, not in this one
      {"ABT 1850", "1850"},
      {"BEF 12 MAR 1850", "1850-03-12"},
      {"aft MAR 1850", "1850-03"},
      {"EST 1850", "1850"},
      {"CAL 1850", "1850"},
      {"INT 12 MAR 1850 (about the time of the flood)", "1850-03-12"},
      {"TO 1845", "1845"},
      // a range gives its first date
      {"BET 1840 AND 1845", "1840"},
      {"BET 3 MAR 1840 AND 1845", "1840-03-03"},
      {"FROM 1840 TO 1845", "1840"},
      {"FROM 1840", "1840"},
      // an approximate date in angle brackets is read inside them
      {"<ABT 1853>", "1853"},
      {"<12 MAR 1850>", "1850-03-12"},
      // dual years give the new-style year
      {"11 FEB 1731/32", "1732-02-11"},
      {"1731/32", "1732"},
      {"1731/2", "1732"},
      {"MAR 1699/00", "1700-03"},
      {"1739/0", "1740"},
      {"@#DGREGORIAN@ 12 MAR 1850", "1850-03-12"},
      {"@#DJULIAN@ 1731", "1731"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "date '" << c.date << "'");
    EXPECT_EQ(IsoDateOf(c.date).View(), c.iso);
  }
}

TEST(IsoDateOf, AnythingThatIsNoDateGivesNothing) {
  const std::string_view not_dates[] = {
      "",
      "   ",
      "0",
      "0000",
      "12 MAR 0",
      "0 MAR 1850",
      "32 MAR 1850",
      "12 MRZ 1850",
      "12 MAR",
      "MAR",
      "12 MAR 18?0",
      "12 MAR 1850 and more",
      "12345",
      "1731/33",  // no dual year: the second year is not the next
      "1731/",
      "173/4",
      "1731/323",
      "BET 1840",
      "BET 1840 TO 1845",
      "FROM 1840 AND 1845",
      "ABT",
      "ABT BEF 1850",
      "@#DHEBREW@ 5610",
      "@#DFRENCH R@ 1850",
      "<ABT 1853",
      "12 MAR 1850 (a phrase without INT)",
      "-1850",
      "+1850",
  };
  for (const std::string_view date : not_dates) {
    SCOPED_TRACE(testing::Message() << "date '" << date << "'");
    EXPECT_TRUE(IsoDateOf(date).empty()) << IsoDateOf(date).View();
  }
}

// The common shapes are read on a short way of their own; with a blank
// around them they take the full reading, which must agree, for every day,
// month spelling and year at the edges of what is a date.
TEST(IsoDateOf, TheCommonShapesReadAsTheFullReadingReadsThem) {
  const std::string days[] = {"",   "0",  "00", "1",  "01", "9",  "09", "10", "29",
                              "30", "31", "32", "39", "40", "99", "x",  "1x"};
  const std::string months[] = {"JAN",
                                "Feb",
                                "mar",
                                "APR",
                                "MAY",
                                "jun",
                                "JUL",
                                "AUG",
                                "SEP",
                                "OCT",
                                "NOV",
                                "DEC",
                                "JAM",
                                "M@R",
                                "MA",
                                "MARC",
                                "ABT",
                                "BEF",
                                "\xC4"
                                "AN",
                                "jAn",
                                "[AN",
                                "NOV."};
  const std::string years[] = {"0000", "0001", "0185", "1850", "9999", "185", "18a0", "1850/51", "0"};
  const std::string before[] = {"", "ABT ", "abt ", "Bef ", "AFT ", "EST ", "CAL ", "INT ", "XYZ ", "ABT  "};
  for (const std::string& qualifier : before) {
    for (const std::string& year : years) {
      for (const std::string& month : months) {
        for (const std::string& day : days) {
          std::string date = qualifier;
          if (!day.empty()) date += day + " ";
          for (const std::string& shape : {date + month + " " + year, qualifier + year}) {
            SCOPED_TRACE(testing::Message() << "date '" << shape << "'");
            EXPECT_EQ(IsoDateOf(shape).View(), IsoDateOf(" " + shape + " ").View());
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace talmo
