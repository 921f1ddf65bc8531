#include "igi/igi_record.h"

#include "input/record_bytes.h"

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

void IgiRecord::Pack(std::string& bytes) const {
  const char codes[] = {Sex, Event.Kind, Baptism.Kind, Endowment.Kind, Sealing.Kind};
  bytes.append(codes, sizeof codes);
  for (const InlineText* text : {&Event.Date, &Event.Place, &Baptism.Date, &Baptism.Place, &Endowment.Date,
                                 &Endowment.Place, &Sealing.Date, &Sealing.Place, &Surname, &GivenName,
                                 &FatherSurname, &FatherGiven, &MotherSurname, &MotherGiven, &SpouseSurname,
                                 &SpouseGiven, &Notes})
    PackText(bytes, *text);
}

const char* IgiRecord::Unpack(const char* p) {
  Sex = *p++;
  Event.Kind = *p++;
  Baptism.Kind = *p++;
  Endowment.Kind = *p++;
  Sealing.Kind = *p++;
  for (InlineText* text : {&Event.Date, &Event.Place, &Baptism.Date, &Baptism.Place, &Endowment.Date,
                           &Endowment.Place, &Sealing.Date, &Sealing.Place, &Surname, &GivenName, &FatherSurname,
                           &FatherGiven, &MotherSurname, &MotherGiven, &SpouseSurname, &SpouseGiven, &Notes})
    p = UnpackText(p, *text);
  return p;
}

}  // namespace talmo
