#include "ssdi/ssdi_record.h"

#include "input/record_bytes.h"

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

void SsdiRecord::Pack(std::string& bytes) const {
  bytes.push_back(Birth.Kind);
  bytes.push_back(Death.Kind);
  for (const InlineText* text : {&Surname, &GivenName, &Birth.Date, &Birth.Place, &Death.Date, &Death.Place,
                                 &SsNumber, &ResidenceZip, &ResidencePlace, &BenefitZip, &BenefitPlace})
    PackText(bytes, *text);
}

const char* SsdiRecord::Unpack(const char* p) {
  Birth.Kind = *p++;
  Death.Kind = *p++;
  for (InlineText* text : {&Surname, &GivenName, &Birth.Date, &Birth.Place, &Death.Date, &Death.Place, &SsNumber,
                           &ResidenceZip, &ResidencePlace, &BenefitZip, &BenefitPlace})
    p = UnpackText(p, *text);
  return p;
}

}  // namespace talmo
