#include "ssdi/ssdi_converter.h"

#include <cstdint>
#include <cstring>

#include "input/input_channel.h"
#include "input/progress_display.h"
#include "input/stop_check.h"

namespace talmo {

namespace {
constexpr std::string_view kNumberNote = "Social Security Number:";
constexpr std::string_view kResidenceNote = "Death Residence Localities";
constexpr std::string_view kBenefitNote = "Death Benefit Localities";
constexpr std::string_view kZipPrefix = "Zip Code:";

// The prefixes are 9 to 26 characters: compared as 8-byte words (the last
// one overlapping), which costs no call.
static_assert(kNumberNote.size() >= 8 && kResidenceNote.size() >= 8 && kBenefitNote.size() >= 8 &&
              kZipPrefix.size() >= 8);
std::uint64_t Word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}
bool StartsWith(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  const std::size_t last = prefix.size() - 8;
  for (std::size_t i = 0; i < last; i += 8)
    if (Word(text.data() + i) != Word(prefix.data() + i)) return false;
  return Word(text.data() + last) == Word(prefix.data() + last);
}

// Record texts are replaced from views into the input.
void Take(InlineText& to, std::string_view from) { to.assign(from); }
}  // namespace

SsdiConverter::SsdiConverter(InputChannel& input, const Settings& settings, ProgressDisplay& progress,
                             StopCheck& stop, SsdiWriter& writer, std::int64_t& record_count)
    : input_(input), settings_(settings), progress_(progress), stop_(stop), writer_(writer),
      record_count_(record_count) {}

// Every line goes through here; kept inline so that a line costs no call of
// its own.
[[gnu::always_inline]] inline bool SsdiConverter::ReadNext() {
  std::string_view text = input_.NextLine();
  if (StopWanted(stop_)) return false;
  line_ = SplitLine(text);
  return true;
}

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
    if (letter_ == 'I') {
      Step step = IndividualRule();
      if (step == Step::kStop) return;
      if (step == Step::kHaveLine) continue;
    } else if (letter_ == 'H') {
      do {
        if (!ReadNext()) return;
      } while (line_.Level != 0);
      continue;
    }
    if (!ReadNext()) return;
  }
}

SsdiConverter::Step SsdiConverter::IndividualRule() {
  const std::uint64_t tag = TagKeyOf(line_.Rest);
  if (tag == TagKey("BIRT") || tag == TagKey("DEAT")) return ReadEvent();
  if (tag == TagKey("NAME")) {
    NameParts name = SplitName(NameTextOf(line_.Rest));
    Take(record_.GivenName, name.given);
    Take(record_.Surname, name.surname);
  } else if (tag == TagKey("NOTE")) {
    std::string_view note = ValueOf(line_.Rest);
    if (StartsWith(note, kNumberNote)) {
      Take(record_.SsNumber, note.size() > 24 ? note.substr(24, 11) : std::string_view{});
    } else if (StartsWith(note, kResidenceNote)) {
      return ReadLocalities(record_.ResidenceZip, record_.ResidencePlace);
    } else if (StartsWith(note, kBenefitNote)) {
      return ReadLocalities(record_.BenefitZip, record_.BenefitPlace);
    }
  }
  return Step::kReadNext;
}

SsdiConverter::Step SsdiConverter::ReadLocalities(InlineText& zip, InlineText& place) {
  if (!ReadNext()) return Step::kStop;
  while (TagKeyOf(line_.Rest) == TagKey("CONT")) {
    std::string_view value = ValueOf(line_.Rest);
    if (StartsWith(value, kZipPrefix))
      Take(zip, value.size() > 10 ? value.substr(10) : std::string_view{});
    else if (place.empty())
      Take(place, value);
    if (!ReadNext()) return Step::kStop;
  }
  return Step::kHaveLine;
}

SsdiConverter::Step SsdiConverter::ReadEvent() {
  SsdiEvent* slot;
  char kind;
  if (line_.Rest == "BIRT") {
    slot = &record_.Birth;
    kind = 'B';
  } else if (line_.Rest == "DEAT") {
    slot = &record_.Death;
    kind = 'D';
  } else {
    return Step::kReadNext;  // the tag carries a value: not an event
  }
  // Read straight into the slot: a stop inside the block drops the pending
  // record anyway, so nothing can see a half-read slot.
  slot->Date.clear();
  slot->Place.clear();
  if (!ReadNext()) return Step::kStop;
  while (line_.Level == 2) {
    const std::uint64_t tag = TagKeyOf(line_.Rest);
    if (tag == TagKey("DATE"))
      Take(slot->Date, ValueOf(line_.Rest));
    else if (tag == TagKey("PLAC") || tag == TagKey("TEMP"))
      Take(slot->Place, ValueOf(line_.Rest));
    if (!ReadNext()) return Step::kStop;
  }
  slot->Kind = kind;
  return Step::kHaveLine;
}

void SsdiConverter::WriteSsdiRecord() {
  writer_.WriteRecord(record_);
  ++record_count_;
  progress_.records.Show(record_count_);
  record_.Clear();
}

}  // namespace talmo
