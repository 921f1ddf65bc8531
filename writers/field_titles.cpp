#include "writers/field_titles.h"

#include <array>

namespace talmo {

namespace {

// clang-format off
constexpr std::array<std::string_view, 21> kIgiTitles{
    "Surname", "Given name", "Sex", "Event type", "Event day/month", "Event year", "Event date",
    "Event place", "Father's given name", "Father's surname", "Mother's given name", "Mother's surname",
    "Spouse's given name", "Spouse's surname", "Baptism date", "Baptism temple", "Endowment date",
    "Endowment temple", "Sealing date", "Sealing temple", "Notes"};

constexpr std::array<std::string_view, 21> kIgiDelimitedTitles{
    "Surname", "Given name", "Sex", "Event type", "Event day/month", "Event year", "Event date",
    "Event place", "Father's given name", "Father's surname", "Mother's given name", "Mother's surname",
    "Spouse's given name", "Spouse's surname", "Baptism date", "Baptism temple", "Endowment date",
    "Endowment temple", "Sealing date", "Sealing place", "Notes"};

constexpr std::array<std::string_view, 15> kSsdiTitles{
    "Surname", "Given name", "Birth day/month", "Birth year", "Birth date", "Birth place",
    "Death day/month", "Death year", "Death date", "Death place", "Social Security number",
    "Residence zipcode", "Residence place", "Benefit zipcode", "Benefit place"};

constexpr std::array<std::string_view, 15> kSsdiDelimitedTitles{
    "Surname", "Given name", "Birth day/month", "Birth year", "Birth date", "Birth place",
    "Death day/month", "Death year", "Death date", "Death place", "Social Security Number",
    "Residence zipcode", "Residence place", "Benefit zipcode", "Benefit place"};
// clang-format on

}  // namespace

std::span<const std::string_view> IgiTitles() { return kIgiTitles; }
std::span<const std::string_view> IgiDelimitedTitles() { return kIgiDelimitedTitles; }
std::span<const std::string_view> SsdiTitles() { return kSsdiTitles; }
std::span<const std::string_view> SsdiDelimitedTitles() { return kSsdiDelimitedTitles; }

}  // namespace talmo
