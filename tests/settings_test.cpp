#include <gtest/gtest.h>

#include <string>

#include "config/field_tables.h"
#include "config/settings.h"

namespace talmo {
namespace {

// Every field set to something no default has.
Settings Scrambled() {
  Settings s;
  s.OutputType = 9;
  s.InputMask = "X";
  s.OutputPath = "Y";
  s.WantHeaders = false;
  s.DuplicateSpouses = false;
  s.FieldDelimiter = "FD";
  s.RecordDelimiter = "RD";
  s.IgiWanted.fill(false);
  s.SsdiWanted.fill(true);
  s.IgiLayout.fill({99, 7});
  s.SsdiLayout.fill({98, 0});
  return s;
}

TEST(Settings, SetDefaultsSetsEveryField) {
  const int igi_widths[kIgiFieldCount] = {15, 20, 1, 1, 6, 4, 11, 50, 15, 20, 15, 20, 15, 20, 11, 2, 11, 2, 11, 2, 40};
  const int ssdi_widths[kSsdiFieldCount] = {15, 20, 6, 4, 11, 50, 6, 4, 11, 50, 11, 5, 20, 5, 20};
  Settings s = Scrambled();
  SetDefaults(s);
  EXPECT_EQ(s.OutputType, 1);
  EXPECT_EQ(s.InputMask, "A:*.GED");
  EXPECT_EQ(s.OutputPath, "A:");
  EXPECT_TRUE(s.WantHeaders);
  EXPECT_TRUE(s.DuplicateSpouses);
  EXPECT_EQ(s.FieldDelimiter, "@");
  EXPECT_EQ(s.RecordDelimiter, "^");
  for (int i = 0; i < kIgiFieldCount; ++i) {
    SCOPED_TRACE(testing::Message() << "IGI field " << i + 1);
    auto n = static_cast<std::size_t>(i);
    EXPECT_EQ(s.IgiWanted[n], i + 1 != 7);  // DATE
    EXPECT_EQ(s.IgiLayout[n].Width, igi_widths[n]);
    EXPECT_EQ(s.IgiLayout[n].Gap, 1);
  }
  for (int i = 0; i < kSsdiFieldCount; ++i) {
    SCOPED_TRACE(testing::Message() << "SSDI field " << i + 1);
    auto n = static_cast<std::size_t>(i);
    EXPECT_EQ(s.SsdiWanted[n], i + 1 != 5 && i + 1 != 9);  // BIRTHDATE, DEATHDATE
    EXPECT_EQ(s.SsdiLayout[n].Width, ssdi_widths[n]);
    EXPECT_EQ(s.SsdiLayout[n].Gap, 1);
  }
  Settings again = Scrambled();
  SetDefaults(again);
  EXPECT_EQ(again, s);
}

TEST(Settings, FieldTablesNameEveryFieldInOutputOrder) {
  const char* igi[][2] = {
      {"SURNAME", "Surname"},
      {"GIVEN_NAME", "Given Name"},
      {"SEX", "Sex"},
      {"EVENT_TYPE", "Event Type"},
      {"DAY_MONTH", "Event Day/Month"},
      {"YEAR", "Event Year"},
      {"DATE", "Event Date (Combined)"},
      {"PLACE", "Event Place"},
      {"F_GIVEN", "Father's Given Name"},
      {"F_SURNAME", "Father's Surname"},
      {"M_GIVEN", "Mother's Given Name"},
      {"M_SURNAME", "Mother's Surname"},
      {"S_GIVEN", "Spouse's Given Name"},
      {"S_SURNAME", "Spouse's Surname"},
      {"BAPT_DATE", "Baptism Date"},
      {"BAPT_TEMP", "Baptism Temple"},
      {"ENDW_DATE", "Endowment Date"},
      {"ENDW_TEMP", "Endowment Temple"},
      {"SEAL_DATE", "Sealing Date"},
      {"SEAL_TEMP", "Sealing Temple"},
      {"NOTES", "Notes"},
  };
  const char* ssdi[][2] = {
      {"SURNAME", "Surname"},
      {"GIVEN_NAME", "Given Name"},
      {"BIRTH_DM", "Birth Day/Month"},
      {"BIRTHYEAR", "Birth Year"},
      {"BIRTHDATE", "Birth Date (Combined)"},
      {"BIRTHPLACE", "Birth Place"},
      {"DEATH_DM", "Death Day/Month"},
      {"DEATHYEAR", "Death Year"},
      {"DEATHDATE", "Death Date (Combined)"},
      {"DEATHPLACE", "Death Place"},
      {"SS_NUMBER", "Social Security Number"},
      {"RES_ZIP", "Death Residence Zipcode"},
      {"RES_PLACE", "Death Residence Place"},
      {"BEN_ZIP", "Death Benefit Zipcode"},
      {"BEN_PLACE", "Death Benefit Place"},
  };
  ASSERT_EQ(IgiFieldTable().size(), std::size(igi));
  ASSERT_EQ(SsdiFieldTable().size(), std::size(ssdi));
  for (std::size_t i = 0; i < std::size(igi); ++i) {
    SCOPED_TRACE(testing::Message() << "IGI field " << i + 1);
    EXPECT_EQ(IgiFieldTable()[i].name, igi[i][0]);
    EXPECT_EQ(IgiFieldTable()[i].prompt, igi[i][1]);
  }
  for (std::size_t i = 0; i < std::size(ssdi); ++i) {
    SCOPED_TRACE(testing::Message() << "SSDI field " << i + 1);
    EXPECT_EQ(SsdiFieldTable()[i].name, ssdi[i][0]);
    EXPECT_EQ(SsdiFieldTable()[i].prompt, ssdi[i][1]);
  }
}

}  // namespace
}  // namespace talmo
