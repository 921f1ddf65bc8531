#include "config/field_tables.h"

#include <array>

namespace talmo {

namespace {

constexpr std::array<FieldInfo, 21> kIgiFields{{
    {"SURNAME", "Surname", 15, true},
    {"GIVEN_NAME", "Given Name", 20, true},
    {"SEX", "Sex", 1, true},
    {"EVENT_TYPE", "Event Type", 1, true},
    {"DAY_MONTH", "Event Day/Month", 6, true},
    {"YEAR", "Event Year", 4, true},
    {"DATE", "Event Date (Combined)", 11, false},
    {"PLACE", "Event Place", 50, true},
    {"F_GIVEN", "Father's Given Name", 15, true},
    {"F_SURNAME", "Father's Surname", 20, true},
    {"M_GIVEN", "Mother's Given Name", 15, true},
    {"M_SURNAME", "Mother's Surname", 20, true},
    {"S_GIVEN", "Spouse's Given Name", 15, true},
    {"S_SURNAME", "Spouse's Surname", 20, true},
    {"BAPT_DATE", "Baptism Date", 11, true},
    {"BAPT_TEMP", "Baptism Temple", 2, true},
    {"ENDW_DATE", "Endowment Date", 11, true},
    {"ENDW_TEMP", "Endowment Temple", 2, true},
    {"SEAL_DATE", "Sealing Date", 11, true},
    {"SEAL_TEMP", "Sealing Temple", 2, true},
    {"NOTES", "Notes", 40, true},
}};

constexpr std::array<FieldInfo, 15> kSsdiFields{{
    {"SURNAME", "Surname", 15, true},
    {"GIVEN_NAME", "Given Name", 20, true},
    {"BIRTH_DM", "Birth Day/Month", 6, true},
    {"BIRTHYEAR", "Birth Year", 4, true},
    {"BIRTHDATE", "Birth Date (Combined)", 11, false},
    {"BIRTHPLACE", "Birth Place", 50, true},
    {"DEATH_DM", "Death Day/Month", 6, true},
    {"DEATHYEAR", "Death Year", 4, true},
    {"DEATHDATE", "Death Date (Combined)", 11, false},
    {"DEATHPLACE", "Death Place", 50, true},
    {"SS_NUMBER", "Social Security Number", 11, true},
    {"RES_ZIP", "Death Residence Zipcode", 5, true},
    {"RES_PLACE", "Death Residence Place", 20, true},
    {"BEN_ZIP", "Death Benefit Zipcode", 5, true},
    {"BEN_PLACE", "Death Benefit Place", 20, true},
}};

}  // namespace

std::span<const FieldInfo> IgiFieldTable() { return kIgiFields; }
std::span<const FieldInfo> SsdiFieldTable() { return kSsdiFields; }

}  // namespace talmo
