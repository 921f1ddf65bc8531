#include "ssdi/ssdi_record.h"

namespace talmo {

void SsdiRecord::Clear() {
  Birth.Clear();
  Death.Clear();
  Surname.clear();
  GivenName.clear();
  SsNumber.clear();
  ResidenceZip.clear();
  ResidencePlace.clear();
  BenefitZip.clear();
  BenefitPlace.clear();
}

}  // namespace talmo

namespace talmo {

bool SsdiRecord::IsClear() const {
  return Birth.Kind == ' ' && Birth.Date.empty() && Birth.Place.empty() && Death.Kind == ' ' &&
         Death.Date.empty() && Death.Place.empty() && Surname.empty() && GivenName.empty() && SsNumber.empty() &&
         ResidenceZip.empty() && ResidencePlace.empty() && BenefitZip.empty() && BenefitPlace.empty();
}

}  // namespace talmo
