/*
 * Fills SSDI and IGI records, has FieldValues take views from them, and checks by address that a
 * fixed-size read from each value stays within known storage. The SSDI case also compares the date
 * values with a separate SplitDate call, with the date fields switched on and off. The last test
 * goes through the real writers instead: it builds the same record over two different leftover
 * fillings and compares the written files. Records are declared before the values taken from them,
 * because the values may point into the record.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/settings.h"
#include "input/line_grammar.h"
#include "output/byte_sink.h"
#include "test_support.h"
#include "tests/support/fixed_clock.h"
#include "writers/field_set.h"
#include "writers/writer_factory.h"

namespace talmo {
namespace {

// Writers move a short value as 16 bytes: every value must be readable that
// far, inside the text of the record it points into or inside the values'
// own rooms, whatever the date looks like.
class ValueRoom : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so changes a test makes to the settings don't
  // reach the next one. Within a test they persist from one loop pass to the next.
  ValueRoom() { SetDefaults(settings); }

  // True when [value, value + kReadRoom) lies inside one of `texts` or
  // inside `values` itself.
  static bool Readable(std::string_view value, const std::vector<const InlineText*>& texts, const FieldValues& values) {
    // Addresses are compared as integers because ordering pointers into unrelated objects has no
    // specified result in C++.
    const auto at = reinterpret_cast<std::uintptr_t>(value.data());
    const auto inside = [at](const void* start, std::size_t size) {
      const auto begin = reinterpret_cast<std::uintptr_t>(start);
      // The whole read must fit, not just the text: in a 256-byte block a value could start no
      // later than offset 240. An empty value is held to this too, so a view with null data fails.
      return at >= begin && at + FieldValues::kReadRoom <= begin + size;
    };
    for (const InlineText* text : texts)
      if (inside(text->data(), InlineText::kCapacity)) return true;
    // Only the bytes of the object itself count, so a value kept in heap storage owned by `values`
    // would fail.
    return inside(&values, sizeof values);
  }

  Settings settings;
};

// The day starts at offset 240 and the year at 247, so 16 bytes from the year would run to offset
// 263, beyond the 251 characters of text.
const std::string kLongDate = std::string(240, ' ') + "12 MAR 1850";
// Here the text is 254 characters and the year starts at offset 250, leaving just four characters
// before the text ends.
const std::string kLongestDate = std::string(249, 'x') + " 1850";

TEST_F(ValueRoom, EverySsdiValueCanBeReadSixteenBytesOnAndKeepsItsText) {
  const std::string dates[] = {"12 MAR 1850",    "2 MAR 1850",     "MAR 1850",  "1850",
                               "ABT 1987",       "11 FEB 1731/32", "",          "no date",
                               "  3 SEP 1978  ", kLongDate,        kLongestDate};
  for (const bool split : {true, false})
    for (const std::string& date : dates) {
      SCOPED_TRACE(testing::Message() << "date '" << date << "', split " << split);
      SsdiRecord r;
      r.Surname = "Novak";
      r.Birth = {'B', date, "Ohio"};
      r.Death = {'D', date, ""};
      r.SsNumber = "275-22-0914";
      settings.SsdiWanted.fill(true);
      // With `split` false these four fields are unwanted; their values must then be empty yet
      // still readable for 16 bytes.
      for (const auto f : {SsdiField::BIRTH_DM, SsdiField::BIRTHYEAR, SsdiField::DEATH_DM, SsdiField::DEATHYEAR})
        settings.SsdiWanted[static_cast<std::size_t>(f)] = split;
      FieldValues values;
      values.Take(r, settings.SsdiWanted.data());
      // A record text that a value can point into must be listed here, or the check below rejects
      // a valid value.
      const std::vector<const InlineText*> texts = {&r.Surname,        &r.GivenName,   &r.Birth.Date,  &r.Birth.Place,
                                                    &r.Death.Date,     &r.Death.Place, &r.SsNumber,    &r.ResidenceZip,
                                                    &r.ResidencePlace, &r.BenefitZip,  &r.BenefitPlace};
      for (int i = 0; i < kSsdiFieldCount; ++i) EXPECT_TRUE(Readable(values[i], texts, values)) << "field " << i;
      DayMonthRoom room{};
      // The expected parts come from the original string and a separate room, so the comparisons
      // below are of text, not of addresses.
      const DateParts parts = SplitDate(date, room);
      for (const auto& [day_month, year] : {std::pair{SsdiField::BIRTH_DM, SsdiField::BIRTHYEAR},
                                            std::pair{SsdiField::DEATH_DM, SsdiField::DEATHYEAR}}) {
        EXPECT_EQ(values[static_cast<int>(day_month)], split ? parts.day_month : "");
        EXPECT_EQ(values[static_cast<int>(year)], split ? parts.year : "");
      }
    }
}

TEST_F(ValueRoom, EveryIgiValueCanBeReadSixteenBytesOn) {
  for (const std::string& date : {std::string("27 DEC 1861"), std::string("5 MAY 1899"), std::string(), kLongDate}) {
    SCOPED_TRACE(date);
    IgiRecord r;
    r.Sex = 'F';
    r.Event = {'C', date, "Kendal"};
    r.Surname = "Whitfield";
    FieldValues values;
    values.Take(r, settings.IgiWanted.data());
    // The sex and the event's type letter are not among these texts, so their values pass only if
    // they lie in one of these or within `values`.
    const std::vector<const InlineText*> texts = {
        &r.Event.Date,    &r.Event.Place,   &r.Baptism.Date,  &r.Baptism.Place, &r.Endowment.Date, &r.Endowment.Place,
        &r.Sealing.Date,  &r.Sealing.Place, &r.Surname,       &r.GivenName,     &r.FatherSurname,  &r.FatherGiven,
        &r.MotherSurname, &r.MotherGiven,   &r.SpouseSurname, &r.SpouseGiven,   &r.Notes};
    for (int i = 0; i < kIgiFieldCount; ++i) EXPECT_TRUE(Readable(values[i], texts, values)) << "field " << i;
    EXPECT_EQ(values[static_cast<int>(IgiField::SEX)], "F");
    EXPECT_EQ(values[static_cast<int>(IgiField::EVENT_TYPE)], "C");
  }
}

// What a text's room holds past the text (an earlier, longer text) never
// reaches a row: a record whose texts once were longer writes the same
// bytes as one made fresh, in every type that moves values with room.
TEST_F(ValueRoom, BytesPastAValueNeverReachTheRow) {
  FixedClock clock{{1997, 3, 14}};
  const auto record = [](char stale) {
    SsdiRecord r;
    for (InlineText* text : {&r.Surname, &r.GivenName, &r.Birth.Date, &r.Birth.Place, &r.Death.Date, &r.Death.Place,
                             &r.SsNumber, &r.ResidenceZip, &r.ResidencePlace, &r.BenefitZip, &r.BenefitPlace})
      *text = std::string(255, stale);
    // After five letters, a 16-byte move can take up to 11 leftover bytes along; for the empty
    // texts below, all 16 may be leftovers.
    r.Surname = "Novak";
    r.GivenName = "Frank ";
    r.Birth.Date = "5 MAY 1899";
    r.Birth.Place = "Cleveland, Cuyahoga, Ohio";
    r.Death.Date = "DEC 1969";
    r.Death.Place = "";
    r.SsNumber = "275-22-0914";
    r.ResidenceZip = "";
    r.ResidencePlace = "";
    r.BenefitZip = "44109";
    r.BenefitPlace = "Cleveland";
    return r;
  };
  for (const int type : {kOutputDbase, kOutputFormattedText, kOutputDelimitedText}) {
    SCOPED_TRACE(type);
    settings.OutputType = static_cast<std::uint16_t>(type);
    const auto written = [&](char stale) {
      return test::WrittenFile(
          [&](MemorySink& sink) {
            return MakeSsdiWriter({sink, settings, clock, nullptr});
          },
          std::vector<SsdiRecord>{record(stale)});
    };
    // No text in the record contains a capital X, so finding one means a leftover got through.
    // Comparing with the Y filling also catches leftovers that were altered on the way; the fixed
    // clock keeps the date from causing a difference.
    const std::string with_x = written('X');
    EXPECT_EQ(with_x, written('Y'));
    EXPECT_EQ(with_x.find('X'), std::string::npos);
  }
}

}  // namespace
}  // namespace talmo
