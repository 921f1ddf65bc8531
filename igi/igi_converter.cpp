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

namespace {

// Record texts are replaced from views into the input.
void Take(InlineText& to, std::string_view from) { to.assign(from); }

}  // namespace

// Every line goes through here; kept inline so that a line costs no call of
// its own.
[[gnu::always_inline]] inline bool IgiConverter::ReadNext() {
  std::string_view text = input_.NextLine();
  if (StopWanted(stop_)) return false;
  line_ = SplitLine(text);
  return true;
}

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
    Step step;
    switch (letter_) {
      case 'H': step = HeaderRule(); break;
      case 'I':
        if (spouse_group_)
          step = SpouseRule();
        else if (child_group_)
          step = ParentRule();
        else
          step = PrincipalRule();
        break;
      case 'F': step = child_group_ ? ChildFamilyRule() : MarriageFamilyRule(); break;
      default: step = Step::kReadNext;
    }
    if (step == Step::kReadNext) {
      if (!ReadNext()) return;
    } else if (step == Step::kStop) {
      return;
    }
  }
}

IgiConverter::Step IgiConverter::HeaderRule() {
  do {
    if (!ReadNext()) return Step::kStop;
  } while (line_.Level != 0);
  return Step::kHaveLine;
}

template <typename Take>
IgiConverter::Step IgiConverter::ReadBlock(int level, Take take) {
  if (!ReadNext()) return Step::kStop;
  while (line_.Level == level) {
    take(TagKeyOf(line_.Rest), ValueOf(line_.Rest));
    if (!ReadNext()) return Step::kStop;
  }
  return Step::kHaveLine;
}

IgiConverter::Step IgiConverter::PrincipalRule() {
  switch (TagKeyOf(line_.Rest)) {
    case TagKey("CHR"):
    case TagKey("BAPL"):
    case TagKey("ENDL"):
    case TagKey("BIRT"): return ReadEvent();
    case TagKey("SEX "): record_.Sex = SexValue(line_.Rest); break;
    case TagKey("NAME"): {
      NameParts name = SplitName(NameTextOf(line_.Rest));
      Take(record_.GivenName, name.given);
      Take(record_.Surname, name.surname);
      break;
    }
    case TagKey("NOTE"): Take(record_.Notes, ValueOf(line_.Rest)); break;
    case TagKey("FAMS"): fams_seen_ = true; break;
    default: break;
  }
  return Step::kReadNext;
}

IgiConverter::Step IgiConverter::ReadEvent() {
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
    return Step::kReadNext;  // the tag carries a value: not an event
  }
  // The block is read straight into the slot: a stop inside it drops the
  // whole group anyway, so nothing can see a half-read slot.
  slot->Date.clear();
  slot->Place.clear();
  Step step = ReadBlock(2, [slot](std::uint64_t tag, std::string_view value) {
    if (tag == TagKey("DATE"))
      Take(slot->Date, value);
    else if (tag == TagKey("PLAC") || tag == TagKey("TEMP"))
      Take(slot->Place, value);
  });
  if (step == Step::kStop) return step;
  if (kind != ' ') {
    slot->Kind = kind;
    event_seen_ = true;
  }
  return step;
}

IgiConverter::Step IgiConverter::SpouseRule() {
  if (TagKeyOf(line_.Rest) == TagKey("NAME")) {
    NameParts name = SplitName(NameTextOf(line_.Rest));
    Take(record_.SpouseGiven, name.given);
    Take(record_.SpouseSurname, name.surname);
  }
  return Step::kReadNext;
}

IgiConverter::Step IgiConverter::ParentRule() {
  const std::uint64_t tag = TagKeyOf(line_.Rest);
  if (tag == TagKey("SEX ")) {
    parent_sex_ = SexValue(line_.Rest);
    parent_sex_seen_ = true;
  } else if (tag == TagKey("NAME")) {
    NameParts name = SplitName(NameTextOf(line_.Rest));
    Take(parent_given_, name.given);
    Take(parent_surname_, name.surname);
    parent_name_seen_ = true;
  }
  if (parent_sex_seen_ && parent_name_seen_ && (parent_sex_ == 'F' || parent_sex_ == 'M')) {
    bool mother = parent_sex_ == 'F';
    Take(mother ? record_.MotherSurname : record_.FatherSurname, parent_surname_);
    Take(mother ? record_.MotherGiven : record_.FatherGiven, parent_given_);
    parent_sex_seen_ = parent_name_seen_ = false;
  }
  return Step::kReadNext;
}

IgiConverter::Step IgiConverter::ChildFamilyRule() {
  if (line_.Level == 2 && TagKeyOf(line_.Rest) == TagKey("SLGC")) {
    record_.Sealing.Date.clear();
    record_.Sealing.Place.clear();
    Step step = ReadBlock(3, [this](std::uint64_t tag, std::string_view value) {
      if (tag == TagKey("DATE"))
        Take(record_.Sealing.Date, value);
      else if (tag == TagKey("TEMP"))
        Take(record_.Sealing.Place, value);
    });
    if (step == Step::kStop) return step;
  } else if (!ReadNext()) {
    return Step::kStop;
  }
  if (line_.Level == 0) {
    ClearFlags();
    WriteBirthRecord();
  }
  return Step::kHaveLine;
}

IgiConverter::Step IgiConverter::MarriageFamilyRule() {
  bool block_ran = false;
  if (line_.Level == 1 && line_.Rest == "MARR") {
    block_ran = true;
    record_.Event.Clear();
    record_.Event.Kind = 'M';
    Step step = ReadBlock(2, [this](std::uint64_t tag, std::string_view value) {
      if (tag == TagKey("DATE"))
        Take(record_.Event.Date, value);
      else if (tag == TagKey("PLAC"))
        Take(record_.Event.Place, value);
    });
    if (step == Step::kStop) return step;
  }
  if (line_.Level == 1 && line_.Rest == "SLGS") {
    block_ran = true;
    record_.Sealing.Date.clear();
    record_.Sealing.Place.clear();
    Step step = ReadBlock(2, [this](std::uint64_t tag, std::string_view value) {
      if (tag == TagKey("DATE"))
        Take(record_.Sealing.Date, value);
      else if (tag == TagKey("TEMP"))
        Take(record_.Sealing.Place, value);
    });
    if (step == Step::kStop) return step;
  }
  if (!block_ran && !ReadNext()) return Step::kStop;
  if (line_.Level == 0 && RecordLetter(line_.Rest) != 'F') {
    ClearFlags();
    WriteMarriageRecord();
  }
  return Step::kHaveLine;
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
