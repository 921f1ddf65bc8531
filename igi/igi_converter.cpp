#include "igi/igi_converter.h"

#include <utility>

#include "input/input_channel.h"
#include "input/progress_display.h"
#include "input/stop_check.h"

namespace talmo {

IgiConverter::IgiConverter(InputChannel& input, const Settings& settings, ProgressDisplay& progress,
                           StopCheck& stop, IgiWriter& writer, std::int64_t& record_count)
    : input_(input), settings_(settings), progress_(progress), stop_(stop), writer_(writer),
      record_count_(record_count) {}

void IgiConverter::Convert() {
  if (settings_.WantHeaders || HeaderAlwaysWritten(settings_.OutputType)) writer_.WriteHeader();
  birth_count_ = marriage_count_ = record_count_ = 0;
  progress_.screen.PutChars(13, 25, "Births :                      0");
  progress_.screen.PutChars(14, 25, settings_.DuplicateSpouses ? "Marriages (Double) :          0"
                                                               : "Marriages :                   0");
  ClearFlags();
  record_.Clear();
  letter_ = ' ';
  if (!ReadNext()) return;
  for (;;) {
    if (input_.AtEnd()) {
      writer_.WriteTrailer();
      return;
    }
    if (line_.Level == 0) {
      letter_ = RecordLetter(line_.Rest);
      child_group_ = event_seen_;
      spouse_group_ = fams_seen_;
    }
    bool go_on;
    switch (letter_) {
      case 'H': go_on = HeaderRule(); break;
      case 'I':
        if (spouse_group_)
          go_on = SpouseRule();
        else if (child_group_)
          go_on = ParentRule();
        else
          go_on = PrincipalRule();
        break;
      case 'F': go_on = child_group_ ? ChildFamilyRule() : MarriageFamilyRule(); break;
      default: go_on = ReadNext();
    }
    if (!go_on) return;
  }
}

bool IgiConverter::ReadNext() {
  std::string_view text = input_.NextLine();
  if (stop_.StopRequested()) return false;
  line_ = SplitLine(text);
  return true;
}

bool IgiConverter::HeaderRule() {
  do {
    if (!ReadNext()) return false;
  } while (line_.Level != 0);
  return true;
}

template <typename Take>
bool IgiConverter::ReadBlock(int level, Take take) {
  if (!ReadNext()) return false;
  while (line_.Level == level) {
    take(TagOf(line_.Rest), ValueOf(line_.Rest));
    if (!ReadNext()) return false;
  }
  return true;
}

bool IgiConverter::PrincipalRule() {
  std::string_view tag = TagOf(line_.Rest);
  if (tag == "CHR" || tag == "BAPL" || tag == "ENDL" || tag == "BIRT") return ReadEvent();
  if (tag == "SEX ") {
    record_.Sex = SexValue(line_.Rest);
  } else if (tag == "NAME") {
    NameParts name = SplitName(NameTextOf(line_.Rest));
    record_.GivenName.assign(name.given);
    record_.Surname.assign(name.surname);
  } else if (tag == "NOTE") {
    record_.Notes.assign(ValueOf(line_.Rest));
  } else if (tag == "FAMS") {
    fams_seen_ = true;
  }
  return ReadNext();
}

bool IgiConverter::ReadEvent() {
  std::string_view rest = line_.Rest;
  IgiEvent* slot = nullptr;
  char kind = ' ';
  if (rest == "BIRT") {
    slot = &record_.Event;
    kind = 'B';
  } else if (rest == "CHR") {
    slot = &record_.Event;
    kind = 'C';
  } else if (rest == "BAPL") {
    slot = &record_.Baptism;
  } else if (rest == "ENDL") {
    slot = &record_.Endowment;
  } else {
    return ReadNext();  // the tag carries a value: not an event
  }
  slot_date_.clear();
  slot_place_.clear();
  bool go_on = ReadBlock(2, [this](std::string_view tag, std::string_view value) {
    if (tag == "DATE")
      slot_date_.assign(value);
    else if (tag == "PLAC" || tag == "TEMP")
      slot_place_.assign(value);
  });
  if (!go_on) return false;
  slot->Date.swap(slot_date_);
  slot->Place.swap(slot_place_);
  if (kind != ' ') {
    slot->Kind = kind;
    event_seen_ = true;
  }
  return true;
}

bool IgiConverter::SpouseRule() {
  if (TagOf(line_.Rest) == "NAME") {
    NameParts name = SplitName(NameTextOf(line_.Rest));
    record_.SpouseGiven.assign(name.given);
    record_.SpouseSurname.assign(name.surname);
  }
  return ReadNext();
}

bool IgiConverter::ParentRule() {
  std::string_view tag = TagOf(line_.Rest);
  if (tag == "SEX ") {
    parent_sex_ = SexValue(line_.Rest);
    parent_sex_seen_ = true;
  } else if (tag == "NAME") {
    NameParts name = SplitName(NameTextOf(line_.Rest));
    parent_given_.assign(name.given);
    parent_surname_.assign(name.surname);
    parent_name_seen_ = true;
  }
  if (parent_sex_seen_ && parent_name_seen_ && (parent_sex_ == 'F' || parent_sex_ == 'M')) {
    bool mother = parent_sex_ == 'F';
    (mother ? record_.MotherSurname : record_.FatherSurname).assign(parent_surname_);
    (mother ? record_.MotherGiven : record_.FatherGiven).assign(parent_given_);
    parent_sex_seen_ = parent_name_seen_ = false;
  }
  return ReadNext();
}

bool IgiConverter::ChildFamilyRule() {
  if (line_.Level == 2 && TagOf(line_.Rest) == "SLGC") {
    record_.Sealing.Date.clear();
    record_.Sealing.Place.clear();
    bool go_on = ReadBlock(3, [this](std::string_view tag, std::string_view value) {
      if (tag == "DATE")
        record_.Sealing.Date.assign(value);
      else if (tag == "TEMP")
        record_.Sealing.Place.assign(value);
    });
    if (!go_on) return false;
  } else if (!ReadNext()) {
    return false;
  }
  if (line_.Level == 0) {
    ClearFlags();
    WriteBirthRecord();
  }
  return true;
}

bool IgiConverter::MarriageFamilyRule() {
  bool block_ran = false;
  if (line_.Level == 1 && line_.Rest == "MARR") {
    block_ran = true;
    record_.Event.Clear();
    record_.Event.Kind = 'M';
    bool go_on = ReadBlock(2, [this](std::string_view tag, std::string_view value) {
      if (tag == "DATE")
        record_.Event.Date.assign(value);
      else if (tag == "PLAC")
        record_.Event.Place.assign(value);
    });
    if (!go_on) return false;
  }
  if (line_.Level == 1 && line_.Rest == "SLGS") {
    block_ran = true;
    record_.Sealing.Date.clear();
    record_.Sealing.Place.clear();
    bool go_on = ReadBlock(2, [this](std::string_view tag, std::string_view value) {
      if (tag == "DATE")
        record_.Sealing.Date.assign(value);
      else if (tag == "TEMP")
        record_.Sealing.Place.assign(value);
    });
    if (!go_on) return false;
  }
  if (!block_ran && !ReadNext()) return false;
  if (line_.Level == 0 && RecordLetter(line_.Rest) != 'F') {
    ClearFlags();
    WriteMarriageRecord();
  }
  return true;
}

void IgiConverter::ClearFlags() {
  event_seen_ = fams_seen_ = child_group_ = spouse_group_ = false;
  parent_sex_seen_ = parent_name_seen_ = false;
}

void IgiConverter::WriteBirthRecord() {
  record_.SpouseGiven.clear();
  record_.SpouseSurname.clear();
  writer_.WriteRecord(record_);
  ++birth_count_;
  ++record_count_;
  progress_.records.Show(record_count_);
  progress_.births.Show(birth_count_);
  record_.Clear();
}

void IgiConverter::WriteMarriageRecord() {
  record_.FatherGiven.clear();
  record_.FatherSurname.clear();
  record_.MotherGiven.clear();
  record_.MotherSurname.clear();
  writer_.WriteRecord(record_);
  if (settings_.DuplicateSpouses) {
    // The same marriage once more, from the spouse's side.
    record_.Sex = record_.Sex == 'M' ? 'F' : record_.Sex == 'F' ? 'M' : ' ';
    std::swap(record_.GivenName, record_.SpouseGiven);
    std::swap(record_.Surname, record_.SpouseSurname);
    writer_.WriteRecord(record_);
    ++record_count_;
  }
  ++marriage_count_;
  ++record_count_;
  progress_.records.Show(record_count_);
  progress_.marriages.Show(marriage_count_);
  record_.Clear();
}

}  // namespace talmo
