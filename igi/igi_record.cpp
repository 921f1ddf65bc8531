#include "igi/igi_record.h"

namespace talmo {

void IgiRecord::Clear() {
  Sex = ' ';
  Event.Clear();
  Baptism.Clear();
  Endowment.Clear();
  Sealing.Clear();
  for (std::string* text : {&Surname, &GivenName, &FatherSurname, &FatherGiven, &MotherSurname,
                            &MotherGiven, &SpouseSurname, &SpouseGiven, &Notes})
    text->clear();
}

}  // namespace talmo
