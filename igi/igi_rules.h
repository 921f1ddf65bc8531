#pragma once

#include <string_view>
#include <type_traits>

#include "igi/igi_output.h"
#include "igi/igi_record.h"
#include "input/line_grammar.h"
#include "input/line_walk.h"
#include "text/inline_text.h"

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
        output_.Trailer();
        return WalkEnd::kInputEnded;
      }
      if (line_.Level == 0) {
        if constexpr (!std::is_same_v<EndBetween, NeverEnd>) {
          if (NothingHeld() && end_between(static_cast<const IndexLine&>(line_))) return WalkEnd::kBetweenEntries;
        }
        letter_ = RecordLetter(line_.Rest);
        held_.child_group = held_.event_seen;
        held_.spouse_group = held_.fams_seen;
        // The principal's record begins an entry, and so does any record met
        // while nothing is held (an entry without a principal begins at its
        // family record); lines that keep count of where entries begin are
        // told (a combined output's Line column).
        if constexpr (requires { lines_.EntryBegins(); }) {
          if (letter_ == 'I') {
            if (!held_.spouse_group && !held_.child_group) lines_.EntryBegins();
          } else if (lines_.KeepsEntryLines() && NothingHeld()) {
            lines_.EntryBegins();
          }
        }
      }
      // The rule that takes a record's first line takes all its lines: the
      // record letter and the group flags change only at a level-0 line.
      Step step;
      switch (letter_) {
        case 'H': step = HeaderRule(); break;
        case 'I':
          if (held_.spouse_group)
            step = EachLineOfRecord([this] { return SpouseRule(); });
          else if (held_.child_group)
            step = EachLineOfRecord([this] { return ParentRule(); });
          else
            step = EachLineOfRecord([this] { return PrincipalRule(); });
          break;
        case 'F':
          step = held_.child_group ? EachLineOfRecord([this] { return ChildFamilyRule(); })
                                   : EachLineOfRecord([this] { return MarriageFamilyRule(); });
          break;
        default: step = EachLineOfRecord([] { return Step::kReadNext; });
      }
      if (step == Step::kStop) return WalkEnd::kStopped;
    }
  }

  // True when the walk from the current line depends on the lines alone:
  // nothing of an entry is held.
  bool NothingHeld() const {
    // One empty value to compare with: making a fresh one would clear
    // kilobytes of text at every level-0 line.
    static const Held kNothing{};
    return held_ == kNothing;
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
    held_ = Held{};
    letter_ = ' ';
  }

  [[gnu::always_inline]] bool ReadNext() { return lines_.Next(line_); }

  // Hands the current line and every line after it to `rule` until a
  // level-0 line or the end of the input, which are left to the main loop:
  // the lines of a record go round this tight loop, not the main dispatch.
  // The rules it runs are inlined into it (marked so: the compiler's own
  // measure of their size leaves some out, and a call for every line costs
  // more than the rule's work).
  // The end is tested before each line, as the main loop tests it.
  template <typename Rule>
  [[gnu::always_inline]] Step EachLineOfRecord(Rule rule) {
    for (;;) {
      const Step step = rule();
      if (step == Step::kStop) return step;
      if (step == Step::kReadNext && !ReadNext()) return Step::kStop;
      if (line_.Level == 0 || lines_.AtEnd()) return Step::kHaveLine;
    }
  }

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

  [[gnu::always_inline]] Step PrincipalRule() {
    switch (TagKeyOf(line_.Rest)) {
      case TagKey("CHR"):
      case TagKey("BAPL"):
      case TagKey("ENDL"):
      case TagKey("BIRT"): return ReadEvent();
      case TagKey("SEX "): held_.record.Sex = SexValue(line_.Rest); break;
      case TagKey("NAME"): {
        NameParts name = SplitName(NameTextOf(line_.Rest));
        Take(held_.record.GivenName, name.given);
        Take(held_.record.Surname, name.surname);
        break;
      }
      case TagKey("NOTE"): Take(held_.record.Notes, ValueOf(line_.Rest)); break;
      case TagKey("FAMS"): held_.fams_seen = true; break;
      default: break;
    }
    return Step::kReadNext;
  }

  Step ReadEvent() {
    std::string_view rest = line_.Rest;
    IgiEvent* slot = nullptr;
    char kind = ' ';
    if (rest == "BIRT") {
      slot = &held_.record.Event;
      kind = 'B';
    } else if (rest == "CHR") {
      slot = &held_.record.Event;
      kind = 'C';
    } else if (rest == "BAPL") {
      slot = &held_.record.Baptism;
    } else if (rest == "ENDL") {
      slot = &held_.record.Endowment;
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
      held_.event_seen = true;
    }
    return step;
  }

  [[gnu::always_inline]] Step SpouseRule() {
    if (TagKeyOf(line_.Rest) == TagKey("NAME")) {
      NameParts name = SplitName(NameTextOf(line_.Rest));
      Take(held_.record.SpouseGiven, name.given);
      Take(held_.record.SpouseSurname, name.surname);
    }
    return Step::kReadNext;
  }

  [[gnu::always_inline]] Step ParentRule() {
    const std::uint64_t tag = TagKeyOf(line_.Rest);
    if (tag == TagKey("SEX ")) {
      held_.parent_sex = SexValue(line_.Rest);
      held_.parent_sex_seen = true;
    } else if (tag == TagKey("NAME")) {
      NameParts name = SplitName(NameTextOf(line_.Rest));
      Take(held_.parent_given, name.given);
      Take(held_.parent_surname, name.surname);
      held_.parent_name_seen = true;
    }
    if (held_.parent_sex_seen && held_.parent_name_seen && (held_.parent_sex == 'F' || held_.parent_sex == 'M')) {
      bool mother = held_.parent_sex == 'F';
      Take(mother ? held_.record.MotherSurname : held_.record.FatherSurname, held_.parent_surname);
      Take(mother ? held_.record.MotherGiven : held_.record.FatherGiven, held_.parent_given);
      ClearParent();
    }
    return Step::kReadNext;
  }

  [[gnu::always_inline]] Step ChildFamilyRule() {
    if (line_.Level == 2 && TagKeyOf(line_.Rest) == TagKey("SLGC")) {
      held_.record.Sealing.Date.clear();
      held_.record.Sealing.Place.clear();
      Step step = ReadBlock(3, [this](std::uint64_t tag, std::string_view value) {
        if (tag == TagKey("DATE"))
          Take(held_.record.Sealing.Date, value);
        else if (tag == TagKey("TEMP"))
          Take(held_.record.Sealing.Place, value);
      });
      if (step == Step::kStop) return step;
    } else if (!ReadNext()) {
      return Step::kStop;
    }
    if (line_.Level == 0) {
      ClearFlags();
      held_.record.SpouseGiven.clear();
      held_.record.SpouseSurname.clear();
      output_.Birth(held_.record);
      held_.record.Clear();
    }
    return Step::kHaveLine;
  }

  [[gnu::always_inline]] Step MarriageFamilyRule() {
    bool block_ran = false;
    if (line_.Level == 1 && line_.Rest == "MARR") {
      block_ran = true;
      held_.record.Event.Clear();
      held_.record.Event.Kind = 'M';
      Step step = ReadBlock(2, [this](std::uint64_t tag, std::string_view value) {
        if (tag == TagKey("DATE"))
          Take(held_.record.Event.Date, value);
        else if (tag == TagKey("PLAC"))
          Take(held_.record.Event.Place, value);
      });
      if (step == Step::kStop) return step;
    }
    if (line_.Level == 1 && line_.Rest == "SLGS") {
      block_ran = true;
      held_.record.Sealing.Date.clear();
      held_.record.Sealing.Place.clear();
      Step step = ReadBlock(2, [this](std::uint64_t tag, std::string_view value) {
        if (tag == TagKey("DATE"))
          Take(held_.record.Sealing.Date, value);
        else if (tag == TagKey("TEMP"))
          Take(held_.record.Sealing.Place, value);
      });
      if (step == Step::kStop) return step;
    }
    if (!block_ran && !ReadNext()) return Step::kStop;
    if (line_.Level == 0 && RecordLetter(line_.Rest) != 'F') {
      ClearFlags();
      held_.record.FatherGiven.clear();
      held_.record.FatherSurname.clear();
      held_.record.MotherGiven.clear();
      held_.record.MotherSurname.clear();
      output_.Marriage(held_.record);
      held_.record.Clear();
    }
    return Step::kHaveLine;
  }

  void ClearFlags() {
    held_.event_seen = held_.fams_seen = held_.child_group = held_.spouse_group = false;
    ClearParent();
  }
  void ClearParent() {
    held_.parent_sex_seen = held_.parent_name_seen = false;
    held_.parent_sex = ' ';
    held_.parent_given.clear();
    held_.parent_surname.clear();
  }

  // Everything the walk carries from one line to the next, in one value, so
  // that "nothing held" is a comparison with the empty value and a member
  // added here can never be left out of it. The parent's values are kept
  // empty while their flags are clear.
  struct Held {
    IgiRecord record;
    bool event_seen = false;    // the principal has a christening or birth
    bool fams_seen = false;     // the principal is a spouse in a family
    bool child_group = false;   // the records after the principal are parents
    bool spouse_group = false;  // the records after the principal are a spouse
    char parent_sex = ' ';
    bool parent_sex_seen = false;
    bool parent_name_seen = false;
    InlineText parent_given;
    InlineText parent_surname;
    bool operator==(const Held&) const = default;
  };

  Lines& lines_;
  IgiOutput& output_;

  Held held_;
  IndexLine line_;
  // The kind of record the current line belongs to, taken afresh from every
  // level-0 line: not carried.
  char letter_ = ' ';
};

}  // namespace talmo
