#pragma once

#include "text/inline_text.h"

// One deceased person of an SSDI extract: name, birth and death, the Social
// Security number and the localities of last residence and death benefit.
namespace talmo {

struct SsdiEvent {
  char Kind = ' ';  // 'B' birth, 'D' death, ' ' none
  InlineText Date;
  InlineText Place;
  void Clear() {
    Kind = ' ';
    Date.clear();
    Place.clear();
  }
  bool operator==(const SsdiEvent&) const = default;
};

struct SsdiRecord {
  InlineText Surname;
  InlineText GivenName;
  SsdiEvent Birth;
  SsdiEvent Death;
  InlineText SsNumber;
  InlineText ResidenceZip;
  InlineText ResidencePlace;
  InlineText BenefitZip;
  InlineText BenefitPlace;

  // Empties every text and blanks every code: the record equals SsdiRecord{}.
  void Clear();
  bool operator==(const SsdiRecord&) const = default;
};

// The 15 output fields in their fixed order.
enum class SsdiField {
  SURNAME,
  GIVEN_NAME,
  BIRTH_DM,
  BIRTHYEAR,
  BIRTHDATE,
  BIRTHPLACE,
  DEATH_DM,
  DEATHYEAR,
  DEATHDATE,
  DEATHPLACE,
  SS_NUMBER,
  RES_ZIP,
  RES_PLACE,
  BEN_ZIP,
  BEN_PLACE,
};

}  // namespace talmo
