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
