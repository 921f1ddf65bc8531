#pragma once

#include <string>

// One deceased person of an SSDI extract: name, birth and death, the Social
// Security number and the localities of last residence and death benefit.
namespace talmo {

struct SsdiEvent {
  char Kind = ' ';  // 'B' birth, 'D' death, ' ' none
  std::string Date;
  std::string Place;
  void Clear() {
    Kind = ' ';
    Date.clear();
    Place.clear();
  }
};

struct SsdiRecord {
  std::string Surname;
  std::string GivenName;
  SsdiEvent Birth;
  SsdiEvent Death;
  std::string SsNumber;
  std::string ResidenceZip;
  std::string ResidencePlace;
  std::string BenefitZip;
  std::string BenefitPlace;

  void Clear();
};

// The 15 output fields in their fixed order.
enum class SsdiField {
  SURNAME, GIVEN_NAME, BIRTH_DM, BIRTHYEAR, BIRTHDATE, BIRTHPLACE, DEATH_DM, DEATHYEAR,
  DEATHDATE, DEATHPLACE, SS_NUMBER, RES_ZIP, RES_PLACE, BEN_ZIP, BEN_PLACE,
};

}  // namespace talmo
