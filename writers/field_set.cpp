#include "writers/field_set.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "input/line_grammar.h"
#include "writers/field_titles.h"

namespace talmo {

namespace {

constexpr int Index(IgiField f) { return static_cast<int>(f); }
constexpr int Index(SsdiField f) { return static_cast<int>(f); }

constexpr std::array<SplitDateFields, 1> kIgiDates{{
    {Index(IgiField::DAY_MONTH), Index(IgiField::YEAR), Index(IgiField::DATE), "Event ISO date", "EVENT_ISO"},
}};

constexpr std::array<SplitDateFields, kMaxSplitDates> kSsdiDates{{
    {Index(SsdiField::BIRTH_DM), Index(SsdiField::BIRTHYEAR), Index(SsdiField::BIRTHDATE), "Birth ISO date",
     "BIRTH_ISO"},
    {Index(SsdiField::DEATH_DM), Index(SsdiField::DEATHYEAR), Index(SsdiField::DEATHDATE), "Death ISO date",
     "DEATH_ISO"},
}};

// The values Take points at in a record are texts with room to be read
// kReadRoom bytes on.
static_assert(std::is_same_v<decltype(IgiRecord::Surname), InlineText> &&
              std::is_same_v<decltype(IgiEvent::Date), InlineText> &&
              std::is_same_v<decltype(SsdiRecord::Surname), InlineText> &&
              std::is_same_v<decltype(SsdiEvent::Date), InlineText>);
static_assert(InlineText::kCapacity >= FieldValues::kReadRoom && sizeof(DayMonthRoom) <= FieldValues::kReadRoom);

// Where `part` begins in `text`'s room; past the room (very large) when it
// is elsewhere or empty of any text.
[[gnu::always_inline]] inline std::uintptr_t OffsetIn(const InlineText& text, std::string_view part) {
  return reinterpret_cast<std::uintptr_t>(part.data()) - reinterpret_cast<std::uintptr_t>(text.data());
}

}  // namespace

[[gnu::always_inline]] inline DateParts FieldValues::Split(const InlineText& date, DateRooms& rooms) {
  DateParts parts = SplitDate(date, rooms.Padded());
  // One look: the year ends the date, after its day and month (or the day
  // and month is padded in our room), so only a year that begins too near
  // the end of the room shows that a part cannot be read 16 bytes on; so
  // does the null year of a text that is no date.
  if (OffsetIn(date, parts.year) > InlineText::kCapacity - kReadRoom) [[unlikely]]
    MoveIntoRooms(date, parts, rooms);
  return parts;
}

void FieldValues::MoveIntoRooms(const InlineText& date, DateParts& parts, DateRooms& rooms) {
  const auto keep = [&date](std::string_view& part, Room& room) {
    if (part.data() == nullptr) {
      part = {room.data(), 0};
      return;
    }
    // A short part that begins too near the end of the date's room.
    const std::uintptr_t offset = OffsetIn(date, part);
    if (part.size() >= kReadRoom || offset > InlineText::kCapacity || offset <= InlineText::kCapacity - kReadRoom)
      return;
    std::memcpy(room.data(), part.data(), part.size());
    part = {room.data(), part.size()};
  };
  keep(parts.day_month, rooms.day_month);
  keep(parts.year, rooms.year);
}

FieldSet IgiFieldSet(const Settings& s) {
  return {kIgiFieldCount,     IgiFieldTable(),    IgiTitles(), IgiDelimitedTitles(),
          s.IgiWanted.data(), s.IgiLayout.data(), "IGI",       kIgiDates};
}

FieldSet SsdiFieldSet(const Settings& s) {
  return {kSsdiFieldCount,     SsdiFieldTable(),    SsdiTitles(), SsdiDelimitedTitles(),
          s.SsdiWanted.data(), s.SsdiLayout.data(), "SSDI",       kSsdiDates};
}

// The splits come first: nothing else is held across their calls.
void FieldValues::Take(const IgiRecord& r, const bool* wanted) {
  using F = IgiField;
  auto at = [this](F f) -> std::string_view& { return values_[static_cast<std::size_t>(f)]; };
  const DateParts date = SplitIfWanted(
      r.Event.Date, wanted[static_cast<int>(F::DAY_MONTH)] || wanted[static_cast<int>(F::YEAR)], dates_[0]);
  at(F::DAY_MONTH) = date.day_month;
  at(F::YEAR) = date.year;
  sex_[0] = r.Sex;
  kind_[0] = r.Event.Kind;
  at(F::SURNAME) = r.Surname;
  at(F::GIVEN_NAME) = r.GivenName;
  at(F::SEX) = std::string_view(sex_.data(), 1);
  at(F::EVENT_TYPE) = std::string_view(kind_.data(), 1);
  at(F::DATE) = r.Event.Date;
  at(F::PLACE) = r.Event.Place;
  at(F::F_GIVEN) = r.FatherGiven;
  at(F::F_SURNAME) = r.FatherSurname;
  at(F::M_GIVEN) = r.MotherGiven;
  at(F::M_SURNAME) = r.MotherSurname;
  at(F::S_GIVEN) = r.SpouseGiven;
  at(F::S_SURNAME) = r.SpouseSurname;
  at(F::BAPT_DATE) = r.Baptism.Date;
  at(F::BAPT_TEMP) = r.Baptism.Place;
  at(F::ENDW_DATE) = r.Endowment.Date;
  at(F::ENDW_TEMP) = r.Endowment.Place;
  at(F::SEAL_DATE) = r.Sealing.Date;
  at(F::SEAL_TEMP) = r.Sealing.Place;
  at(F::NOTES) = r.Notes;
}

void FieldValues::Take(const SsdiRecord& r, const bool* wanted) {
  using F = SsdiField;
  auto at = [this](F f) -> std::string_view& { return values_[static_cast<std::size_t>(f)]; };
  const DateParts birth = SplitIfWanted(
      r.Birth.Date, wanted[static_cast<int>(F::BIRTH_DM)] || wanted[static_cast<int>(F::BIRTHYEAR)], dates_[0]);
  at(F::BIRTH_DM) = birth.day_month;
  at(F::BIRTHYEAR) = birth.year;
  const DateParts death = SplitIfWanted(
      r.Death.Date, wanted[static_cast<int>(F::DEATH_DM)] || wanted[static_cast<int>(F::DEATHYEAR)], dates_[1]);
  at(F::DEATH_DM) = death.day_month;
  at(F::DEATHYEAR) = death.year;
  at(F::SURNAME) = r.Surname;
  at(F::GIVEN_NAME) = r.GivenName;
  at(F::BIRTHDATE) = r.Birth.Date;
  at(F::BIRTHPLACE) = r.Birth.Place;
  at(F::DEATHDATE) = r.Death.Date;
  at(F::DEATHPLACE) = r.Death.Place;
  at(F::SS_NUMBER) = r.SsNumber;
  at(F::RES_ZIP) = r.ResidenceZip;
  at(F::RES_PLACE) = r.ResidencePlace;
  at(F::BEN_ZIP) = r.BenefitZip;
  at(F::BEN_PLACE) = r.BenefitPlace;
}

}  // namespace talmo
