#include "writers/field_set.h"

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

}  // namespace

FieldSet IgiFieldSet(const Settings& s) {
  return {kIgiFieldCount,     IgiFieldTable(),    IgiTitles(), IgiDelimitedTitles(),
          s.IgiWanted.data(), s.IgiLayout.data(), "IGI",       kIgiDates};
}

FieldSet SsdiFieldSet(const Settings& s) {
  return {kSsdiFieldCount,     SsdiFieldTable(),    SsdiTitles(), SsdiDelimitedTitles(),
          s.SsdiWanted.data(), s.SsdiLayout.data(), "SSDI",       kSsdiDates};
}

void FieldValues::Take(const IgiRecord& r, const bool* wanted) {
  using F = IgiField;
  auto at = [this](F f) -> std::string_view& { return values_[static_cast<std::size_t>(f)]; };
  sex_ = r.Sex;
  kind_ = r.Event.Kind;
  at(F::SURNAME) = r.Surname;
  at(F::GIVEN_NAME) = r.GivenName;
  at(F::SEX) = std::string_view(&sex_, 1);
  at(F::EVENT_TYPE) = std::string_view(&kind_, 1);
  DateParts date;
  if (wanted[static_cast<int>(F::DAY_MONTH)] || wanted[static_cast<int>(F::YEAR)])
    date = SplitDate(r.Event.Date, date_scratch_[0]);
  at(F::DAY_MONTH) = date.day_month;
  at(F::YEAR) = date.year;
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
  at(F::SURNAME) = r.Surname;
  at(F::GIVEN_NAME) = r.GivenName;
  DateParts birth, death;
  if (wanted[static_cast<int>(F::BIRTH_DM)] || wanted[static_cast<int>(F::BIRTHYEAR)])
    birth = SplitDate(r.Birth.Date, date_scratch_[0]);
  if (wanted[static_cast<int>(F::DEATH_DM)] || wanted[static_cast<int>(F::DEATHYEAR)])
    death = SplitDate(r.Death.Date, date_scratch_[1]);
  at(F::BIRTH_DM) = birth.day_month;
  at(F::BIRTHYEAR) = birth.year;
  at(F::BIRTHDATE) = r.Birth.Date;
  at(F::BIRTHPLACE) = r.Birth.Place;
  at(F::DEATH_DM) = death.day_month;
  at(F::DEATHYEAR) = death.year;
  at(F::DEATHDATE) = r.Death.Date;
  at(F::DEATHPLACE) = r.Death.Place;
  at(F::SS_NUMBER) = r.SsNumber;
  at(F::RES_ZIP) = r.ResidenceZip;
  at(F::RES_PLACE) = r.ResidencePlace;
  at(F::BEN_ZIP) = r.BenefitZip;
  at(F::BEN_PLACE) = r.BenefitPlace;
}

}  // namespace talmo
