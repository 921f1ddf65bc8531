#pragma once

#include <cstdint>
#include <string>

#include "config/settings.h"
#include "igi/igi_record.h"
#include "igi/igi_writer.h"
#include "input/line_grammar.h"

// Walks one IGI extract from top to bottom and writes one record per index
// entry. An entry is a group: the principal's individual record, then the
// parents' (christening or birth) or the spouse's (marriage) records, then a
// family record; the entry is written when its family record ends. Roles
// follow from the order of the records alone; cross-references are not
// followed. Malformed lines are passed over.
namespace talmo {

class InputChannel;
class StopCheck;
struct ProgressDisplay;

class IgiConverter {
 public:
  IgiConverter(InputChannel& input, const Settings& settings, ProgressDisplay& progress, StopCheck& stop,
               IgiWriter& writer, std::int64_t& record_count);

  // Reads the open input to its end (then writes the trailer) or until the
  // user stops the file (then returns at once, without a trailer).
  void Convert();

  std::int64_t BirthCount() const { return birth_count_; }
  std::int64_t MarriageCount() const { return marriage_count_; }

 private:
  // What a rule leaves behind: its line handled and the next one still to
  // read (the main loop reads it), a new current line not yet handled, or a
  // stop asked for by the user.
  enum class Step { kReadNext, kHaveLine, kStop };

  bool ReadNext();
  Step HeaderRule();
  Step PrincipalRule();
  Step SpouseRule();
  Step ParentRule();
  Step ChildFamilyRule();
  Step MarriageFamilyRule();
  Step ReadEvent();
  // Consumes the block of lines at `level` after the current line, handing
  // each to `take` (tag key, value).
  template <typename Take>
  Step ReadBlock(int level, Take take);
  void ClearFlags();
  void WriteBirthRecord();
  void WriteMarriageRecord();

  InputChannel& input_;
  const Settings& settings_;
  ProgressDisplay& progress_;
  StopCheck& stop_;
  IgiWriter& writer_;
  std::int64_t& record_count_;
  std::int64_t birth_count_ = 0;
  std::int64_t marriage_count_ = 0;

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
