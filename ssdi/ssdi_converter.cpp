#include "ssdi/ssdi_converter.h"

#include "input/input_channel.h"
#include "input/progress_display.h"
#include "input/stop_check.h"

namespace talmo {

namespace {
constexpr std::string_view kNumberNote = "Social Security Number:";
constexpr std::string_view kResidenceNote = "Death Residence Localities";
constexpr std::string_view kBenefitNote = "Death Benefit Localities";
constexpr std::string_view kZipPrefix = "Zip Code:";

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
}  // namespace

SsdiConverter::SsdiConverter(InputChannel& input, const Settings& settings, ProgressDisplay& progress,
                             StopCheck& stop, SsdiWriter& writer, std::int64_t& record_count)
    : input_(input), settings_(settings), progress_(progress), stop_(stop), writer_(writer),
      record_count_(record_count) {}

void SsdiConverter::Convert() {
  if (settings_.WantHeaders || HeaderAlwaysWritten(settings_.OutputType)) writer_.WriteHeader();
  record_count_ = 0;
  record_.Clear();
  letter_ = 'H';
  if (!ReadNext()) return;
  for (;;) {
    if (input_.AtEnd()) {
      if (letter_ == 'I') WriteSsdiRecord();
      writer_.WriteTrailer();
      return;
    }
    if (line_.Level == 0) {
      if (letter_ == 'I') WriteSsdiRecord();
      letter_ = RecordLetter(line_.Rest);
    }
    bool go_on;
    if (letter_ == 'H') {
      do {
        go_on = ReadNext();
      } while (go_on && line_.Level != 0);
    } else if (letter_ == 'I') {
      go_on = IndividualRule();
    } else {
      go_on = ReadNext();
    }
    if (!go_on) return;
  }
}

bool SsdiConverter::ReadNext() {
  std::string_view text = input_.NextLine();
  if (stop_.StopRequested()) return false;
  line_ = SplitLine(text);
  return true;
}

bool SsdiConverter::IndividualRule() {
  std::string_view tag = TagOf(line_.Rest);
  if (tag == "BIRT" || tag == "DEAT") return ReadEvent();
  if (tag == "NAME") {
    NameParts name = SplitName(NameTextOf(line_.Rest));
    record_.GivenName.assign(name.given);
    record_.Surname.assign(name.surname);
  } else if (tag == "NOTE") {
    std::string_view note = ValueOf(line_.Rest);
    if (StartsWith(note, kNumberNote)) {
      record_.SsNumber.assign(note.size() > 24 ? note.substr(24, 11) : std::string_view{});
    } else if (StartsWith(note, kResidenceNote)) {
      return ReadLocalities(record_.ResidenceZip, record_.ResidencePlace);
    } else if (StartsWith(note, kBenefitNote)) {
      return ReadLocalities(record_.BenefitZip, record_.BenefitPlace);
    }
  }
  return ReadNext();
}

bool SsdiConverter::ReadLocalities(std::string& zip, std::string& place) {
  if (!ReadNext()) return false;
  while (TagOf(line_.Rest) == "CONT") {
    std::string_view value = ValueOf(line_.Rest);
    if (StartsWith(value, kZipPrefix))
      zip.assign(value.size() > 10 ? value.substr(10) : std::string_view{});
    else if (place.empty())
      place.assign(value);
    if (!ReadNext()) return false;
  }
  return true;
}

bool SsdiConverter::ReadEvent() {
  SsdiEvent* slot;
  char kind;
  if (line_.Rest == "BIRT") {
    slot = &record_.Birth;
    kind = 'B';
  } else if (line_.Rest == "DEAT") {
    slot = &record_.Death;
    kind = 'D';
  } else {
    return ReadNext();  // the tag carries a value: not an event
  }
  slot_date_.clear();
  slot_place_.clear();
  if (!ReadNext()) return false;
  while (line_.Level == 2) {
    std::string_view tag = TagOf(line_.Rest);
    if (tag == "DATE")
      slot_date_.assign(ValueOf(line_.Rest));
    else if (tag == "PLAC" || tag == "TEMP")
      slot_place_.assign(ValueOf(line_.Rest));
    if (!ReadNext()) return false;
  }
  slot->Kind = kind;
  slot->Date.swap(slot_date_);
  slot->Place.swap(slot_place_);
  return true;
}

void SsdiConverter::WriteSsdiRecord() {
  writer_.WriteRecord(record_);
  ++record_count_;
  progress_.records.Show(record_count_);
  record_.Clear();
}

}  // namespace talmo
