#include "igi/igi_record.h"

namespace talmo {

void IgiRecord::Clear() {
  Sex = ' ';
  Event.Clear();
  Baptism.Clear();
  Endowment.Clear();
  Sealing.Clear();
  // Spelled out rather than looped: the loop over a list of pointers costs
  // more than the nine stores.
  Surname.clear();
  GivenName.clear();
  FatherSurname.clear();
  FatherGiven.clear();
  MotherSurname.clear();
  MotherGiven.clear();
  SpouseSurname.clear();
  SpouseGiven.clear();
  Notes.clear();
}

}  // namespace talmo

namespace talmo {

namespace {

bool IsClearEvent(const IgiEvent& e) { return e.Kind == ' ' && e.Date.empty() && e.Place.empty(); }

}  // namespace

bool IgiRecord::IsClear() const {
  return Sex == ' ' && IsClearEvent(Event) && IsClearEvent(Baptism) && IsClearEvent(Endowment) &&
         IsClearEvent(Sealing) && Surname.empty() && GivenName.empty() && FatherSurname.empty() &&
         FatherGiven.empty() && MotherSurname.empty() && MotherGiven.empty() && SpouseSurname.empty() &&
         SpouseGiven.empty() && Notes.empty();
}

}  // namespace talmo
