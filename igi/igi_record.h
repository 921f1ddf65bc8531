#pragma once

#include "text/inline_text.h"

// One IGI index entry as it is assembled from a group of records: the
// principal, the parents or the spouse, the main event and the ordinances.
namespace talmo {

struct IgiEvent {
  char Kind = ' ';   // 'C' christening, 'B' birth, 'M' marriage, ' ' none
  InlineText Date;   // as read, neither split nor checked
  InlineText Place;  // for the three ordinances: the temple
  void Clear() {
    Kind = ' ';
    Date.clear();
    Place.clear();
  }
  bool operator==(const IgiEvent&) const = default;
};

struct IgiRecord {
  char Sex = ' ';
  IgiEvent Event;
  IgiEvent Baptism;
  IgiEvent Endowment;
  IgiEvent Sealing;
  InlineText Surname;
  InlineText GivenName;
  InlineText FatherSurname;
  InlineText FatherGiven;
  InlineText MotherSurname;
  InlineText MotherGiven;
  InlineText SpouseSurname;
  InlineText SpouseGiven;
  InlineText Notes;

  // Empties every text and blanks every code: the record equals IgiRecord{}.
  void Clear();
  bool operator==(const IgiRecord&) const = default;
};

// The 21 output fields in their fixed order (settings, configuration file,
// editor rows and every output follow it).
enum class IgiField {
  SURNAME,
  GIVEN_NAME,
  SEX,
  EVENT_TYPE,
  DAY_MONTH,
  YEAR,
  DATE,
  PLACE,
  F_GIVEN,
  F_SURNAME,
  M_GIVEN,
  M_SURNAME,
  S_GIVEN,
  S_SURNAME,
  BAPT_DATE,
  BAPT_TEMP,
  ENDW_DATE,
  ENDW_TEMP,
  SEAL_DATE,
  SEAL_TEMP,
  NOTES,
};

}  // namespace talmo
