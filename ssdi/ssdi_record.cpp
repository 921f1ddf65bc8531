#include "ssdi/ssdi_record.h"

namespace talmo {

void SsdiRecord::Clear() {
  Birth.Clear();
  Death.Clear();
  for (std::string* text : {&Surname, &GivenName, &SsNumber, &ResidenceZip, &ResidencePlace, &BenefitZip,
                            &BenefitPlace})
    text->clear();
}

}  // namespace talmo
