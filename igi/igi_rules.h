#pragma once

#include <optional>
#include <string_view>

#include "igi/igi_output.h"
#include "igi/igi_record.h"
#include "input/inline_text.h"
#include "input/line_grammar.h"
#include "input/line_walk.h"

// The walk through an IGI extract: which record of a group a line belongs
// to, what it sets in the entry, and when the entry is finished. An entry is
// a group: the principal's individual record, then the parents'
// (christening or birth) or the spouse's (marriage) records, then a family
// record; the entry is finished when its family record ends. Roles follow
// from the order of the records alone; cross-references are not followed.
// Malformed lines are passed over.
//
// `Lines` gives the rules their lines:
//   bool Next(IndexLine& line)  reads and cuts the next line; false when the
//                               walk must end here (the user stopped it)
//   bool AtEnd()                nothing is left after the current line
//   static constexpr bool kCheckpoints
// and, when kCheckpoints is true, is told of every level-0 line met while
// nothing of an entry is held (a checkpoint: from there the walk depends on
// the lines alone):
//   Checkpoint Checkpoint(IndexLine& line)
// A conversion thread notes its checkpoints and ends its share at one; the
// writing thread moves on past the lines another thread has done.
namespace talmo {

template <typename Lines>
class IgiRules {
 public:
  IgiRules(Lines& lines, IgiOutput& output) : lines_(lines), output_(output) {}

  // Nothing held; reads the first line (false when the user stopped).
  bool Start() {
    Reset();
    return ReadNext();
  }
  // Nothing held, with `line` (a level-0 line) as the current line.
  void StartAt(const IndexLine& line) {
    Reset();
    line_ = line;
  }

  WalkEnd Run() {
    for (;;) {
      if (lines_.AtEnd()) {
        output_.Trailer();
        return WalkEnd::kInputEnded;
      }
      if (line_.Level == 0) {
        if constexpr (Lines::kCheckpoints) {
          if (std::optional<WalkEnd> end = PassCheckpoints(lines_, line_, [this] { return NothingHeld(); })) {
            if (*end == WalkEnd::kInputEnded) output_.Trailer();
            return *end;
          }
        }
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
        if (!ReadNext()) return WalkEnd::kStopped;
      } else if (step == Step::kStop) {
        return WalkEnd::kStopped;
      }
    }
  }

  // True when the walk from the current line depends on the lines alone:
  // no value, event or flag of an entry is held. (The record letter and
  // the group flags are taken afresh at a level-0 line, and the parent's
  // scratch values count only while their flags are set.)
  bool NothingHeld() const {
    return record_.IsClear() && !event_seen_ && !fams_seen_ && !child_group_ && !spouse_group_ &&
           !parent_sex_seen_ && !parent_name_seen_;
  }

 private:
  // What a rule leaves behind: its line handled and the next one still to
  // read (the main loop reads it), a new current line not yet handled, or a
  // stop.
  enum class Step { kReadNext, kHaveLine, kStop };

  static void Take(InlineText& to, std::string_view from) { to.assign(from); }

  void Reset() {
    ClearFlags();
    record_.Clear();
    letter_ = ' ';
  }

  [[gnu::always_inline]] bool ReadNext() { return lines_.Next(line_); }

  Step HeaderRule() {
    do {
      if (!ReadNext()) return Step::kStop;
    } while (line_.Level != 0);
    return Step::kHaveLine;
  }

  // Consumes the block of lines at `level` after the current line, handing
  // each to `take` (tag key, value).
  template <typename Take>
  Step ReadBlock(int level, Take take) {
    if (!ReadNext()) return Step::kStop;
    while (line_.Level == level) {
      take(TagKeyOf(line_.Rest), ValueOf(line_.Rest));
      if (!ReadNext()) return Step::kStop;
    }
    return Step::kHaveLine;
  }

  Step PrincipalRule() {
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

  Step ReadEvent() {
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

  Step SpouseRule() {
    if (TagKeyOf(line_.Rest) == TagKey("NAME")) {
      NameParts name = SplitName(NameTextOf(line_.Rest));
      Take(record_.SpouseGiven, name.given);
      Take(record_.SpouseSurname, name.surname);
    }
    return Step::kReadNext;
  }

  Step ParentRule() {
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

  Step ChildFamilyRule() {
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
      record_.SpouseGiven.clear();
      record_.SpouseSurname.clear();
      output_.Birth(record_);
      record_.Clear();
    }
    return Step::kHaveLine;
  }

  Step MarriageFamilyRule() {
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
      record_.FatherGiven.clear();
      record_.FatherSurname.clear();
      record_.MotherGiven.clear();
      record_.MotherSurname.clear();
      output_.Marriage(record_);
      record_.Clear();
    }
    return Step::kHaveLine;
  }

  void ClearFlags() {
    event_seen_ = fams_seen_ = child_group_ = spouse_group_ = false;
    parent_sex_seen_ = parent_name_seen_ = false;
  }

  Lines& lines_;
  IgiOutput& output_;

  IgiRecord record_;
  IndexLine line_;
  char letter_ = ' ';
  bool event_seen_ = false;
  bool fams_seen_ = false;
  bool child_group_ = false;
  bool spouse_group_ = false;
  char parent_sex_ = ' ';
  bool parent_sex_seen_ = false;
  bool parent_name_seen_ = false;
  InlineText parent_given_;
  InlineText parent_surname_;
};

}  // namespace talmo
