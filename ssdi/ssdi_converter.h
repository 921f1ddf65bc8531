#pragma once

#include <cstdint>
#include <string>

#include "config/settings.h"
#include "input/line_grammar.h"
#include "ssdi/ssdi_record.h"
#include "ssdi/ssdi_writer.h"

// Walks one SSDI extract and writes one record per individual record, when
// the next level-0 line (or the end of the input) shows it is complete.
// The Social Security number and the localities come from NOTE lines and
// their CONT continuation lines. Malformed lines are passed over.
namespace talmo {

class InputChannel;
class StopCheck;
struct ProgressDisplay;

class SsdiConverter {
 public:
  SsdiConverter(InputChannel& input, const Settings& settings, ProgressDisplay& progress, StopCheck& stop,
                SsdiWriter& writer, std::int64_t& record_count);

  // Reads the open input to its end (the pending record and the trailer are
  // written) or until the user stops the file (neither is written).
  void Convert();

 private:
  // What a rule leaves behind: its line handled and the next one still to
  // read (the main loop reads it), a new current line not yet handled, or a
  // stop asked for by the user.
  enum class Step { kReadNext, kHaveLine, kStop };

  bool ReadNext();
  Step IndividualRule();
  Step ReadEvent();
  Step ReadLocalities(InlineText& zip, InlineText& place);
  void WriteSsdiRecord();

  InputChannel& input_;
  const Settings& settings_;
  ProgressDisplay& progress_;
  StopCheck& stop_;
  SsdiWriter& writer_;
  std::int64_t& record_count_;

  SsdiRecord record_;
  IndexLine line_;
  char letter_ = 'H';
};

}  // namespace talmo
