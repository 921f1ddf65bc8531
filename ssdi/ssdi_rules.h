#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "input/line_grammar.h"
#include "input/line_walk.h"
#include "ssdi/ssdi_output.h"
#include "ssdi/ssdi_record.h"
#include "text/inline_text.h"

// The walk through an SSDI extract: one record per individual record,
// finished when the next level-0 line (or the end of the input) shows it is
// complete. The Social Security number and the localities come from NOTE
// lines and their CONT continuation lines. Malformed lines are passed over.
//
// `Lines` is as for the IGI rules (igi_rules.h). Nothing is held at every
// level-0 line, once the individual before it has been handed on.
namespace talmo {

namespace ssdi_rules_detail {

constexpr std::string_view kNumberNote = "Social Security Number:";
constexpr std::string_view kResidenceNote = "Death Residence Localities";
constexpr std::string_view kBenefitNote = "Death Benefit Localities";
constexpr std::string_view kZipPrefix = "Zip Code:";

// The prefixes are 9 to 26 characters: compared as 8-byte words (the last
// one overlapping), which costs no call.
static_assert(kNumberNote.size() >= 8 && kResidenceNote.size() >= 8 && kBenefitNote.size() >= 8 &&
              kZipPrefix.size() >= 8);
inline std::uint64_t Word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}
inline bool StartsWith(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  const std::size_t last = prefix.size() - 8;
  for (std::size_t i = 0; i < last; i += 8)
    if (Word(text.data() + i) != Word(prefix.data() + i)) return false;
  return Word(text.data() + last) == Word(prefix.data() + last);
}

// The number of a Social Security note: what follows the colon and any
// blanks (extracts write one; a tab or another control character counts as
// one, as where dates are trimmed), its 11 characters at most. The note as
// extracts write it, one blank before the number, is read inline.
[[gnu::noinline]] inline std::string_view NumberAfterBlanks(std::string_view note) {
  std::size_t at = kNumberNote.size();
  while (at < note.size() && static_cast<unsigned char>(note[at]) <= 32) ++at;
  return note.substr(at, 11);
}
[[gnu::always_inline]] inline std::string_view NumberOf(std::string_view note) {
  constexpr std::size_t kAt = kNumberNote.size() + 1;
  if (note.size() > kAt && note[kAt - 1] == ' ' && static_cast<unsigned char>(note[kAt]) > 32)
    return note.substr(kAt, 11);
  return NumberAfterBlanks(note);
}

}  // namespace ssdi_rules_detail

template <typename Lines>
class SsdiRules {
 public:
  SsdiRules(Lines& lines, SsdiOutput& output) : lines_(lines), output_(output) {}

  // Nothing held; reads the first line (false when the user stopped).
  bool Start() {
    Reset();
    return ReadNext();
  }
  // Nothing held, with `line` (a level-0 line) as the current line.
  void Start(const IndexLine& line) {
    Reset();
    line_ = line;
  }

  // Walks to the end of the input or a stop. `end_between(line)` is asked
  // at every level-0 line met while nothing of an entry is held, before the
  // line is handled: true ends the walk there, so that another walk can be
  // started at that line (Start) with the same result.
  template <typename EndBetween = NeverEnd>
  WalkEnd Run(EndBetween end_between = {}) {
    for (;;) {
      if (lines_.AtEnd()) {
        if (letter_ == 'I') Finish();
        output_.Trailer();
        return WalkEnd::kInputEnded;
      }
      if (line_.Level == 0) {
        if (letter_ == 'I') Finish();
        if constexpr (!std::is_same_v<EndBetween, NeverEnd>) {
          if (NothingHeld() && end_between(static_cast<const IndexLine&>(line_))) return WalkEnd::kBetweenEntries;
        }
        letter_ = RecordLetter(line_.Rest);
        // Each individual record is an entry (a combined output's Line column).
        if constexpr (requires { lines_.EntryBegins(); }) {
          if (letter_ == 'I') lines_.EntryBegins();
        }
      }
      if (letter_ == 'I') {
        Step step = IndividualRule();
        if (step == Step::kStop) return WalkEnd::kStopped;
        if (step == Step::kHaveLine) continue;
      } else if (letter_ == 'H') {
        do {
          if (!ReadNext()) return WalkEnd::kStopped;
        } while (line_.Level != 0);
        continue;
      }
      if (!ReadNext()) return WalkEnd::kStopped;
    }
  }

  // True when nothing of an individual is held (the record is all the walk
  // carries; the record letter is taken afresh at a level-0 line).
  bool NothingHeld() const {
    // One empty record to compare with: making a fresh one would clear
    // kilobytes of text at every level-0 line.
    static const SsdiRecord kNothing{};
    return record_ == kNothing;
  }

 private:
  // What a rule leaves behind: its line handled and the next one still to
  // read (the main loop reads it), a new current line not yet handled, or a
  // stop.
  enum class Step { kReadNext, kHaveLine, kStop };

  // A value into a field: read ahead where the lines allow it (input_lines.h).
  [[gnu::always_inline]] static void Take(InlineText& to, std::string_view from) {
    if constexpr (requires { requires Lines::kTextsReadAhead; })
      to.AssignReadable(from);
    else
      to.assign(from);
  }

  void Reset() {
    record_.Clear();
    letter_ = 'H';
  }

  [[gnu::always_inline]] bool ReadNext() { return lines_.Next(line_); }

  void Finish() {
    output_.Record(record_);
    record_.Clear();
  }

  // Inline: taken at every line of an individual.
  [[gnu::always_inline]] Step IndividualRule() {
    using namespace ssdi_rules_detail;
    const std::uint64_t tag = TagKeyOf(line_.Rest);
    if (tag == TagKey("BIRT") || tag == TagKey("DEAT")) return ReadEvent();
    if (tag == TagKey("NAME")) {
      NameParts name = SplitName(NameTextOf(line_.Rest));
      Take(record_.GivenName, name.given);
      Take(record_.Surname, name.surname);
    } else if (tag == TagKey("NOTE")) {
      std::string_view note = ValueOf(line_.Rest);
      if (StartsWith(note, kNumberNote)) {
        Take(record_.SsNumber, NumberOf(note));
      } else if (StartsWith(note, kResidenceNote)) {
        return ReadLocalities(record_.ResidenceZip, record_.ResidencePlace);
      } else if (StartsWith(note, kBenefitNote)) {
        return ReadLocalities(record_.BenefitZip, record_.BenefitPlace);
      }
    }
    return Step::kReadNext;
  }

  // Inlined into the walk, as ReadEvent: called, each block saved and
  // restored the registers of the walk, which cost more than its lines.
  [[gnu::always_inline]] Step ReadLocalities(InlineText& zip, InlineText& place) {
    using namespace ssdi_rules_detail;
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

  [[gnu::always_inline]] Step ReadEvent() {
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

  Lines& lines_;
  SsdiOutput& output_;

  SsdiRecord record_;
  IndexLine line_;
  char letter_ = 'H';
};

}  // namespace talmo
