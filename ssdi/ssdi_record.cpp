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
