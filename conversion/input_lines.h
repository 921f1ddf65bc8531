#pragma once

#include <string_view>

#include "conversion/progress_meter.h"
#include "conversion/stop_signal.h"
#include "input/input_channel.h"
#include "input/line_grammar.h"
#include "text/inline_text.h"
#include "writers/source_columns.h"

// The input file's lines as the rules read them one by one: counted by the
// channel, shown every few thousand lines, with the stop asked after every
// line when the user can stop (the progress is brought up to date before the
// user is asked).
namespace talmo {

class InputLines {
 public:
  InputLines(InputChannel& input, StopSignal& stop, ProgressMeter& meter)
      : input_(input), stop_(stop), meter_(meter), can_stop_(stop.CanStop()), until_attention_(AttentionEvery()) {}

  // The line by line walk of a combined output: the rules tell it where
  // each entry begins, at its first line (the current one), whose number
  // goes into `source`.
  InputLines(InputChannel& input, StopSignal& stop, ProgressMeter& meter, SourceColumns& source)
      : InputLines(input, stop, meter) {
    source_ = &source;
  }

  // A line's texts can be read InlineText::kReadAhead bytes on from any of
  // their characters, and are kMaxText characters at most: the rules take
  // values with InlineText::AssignReadable.
  static constexpr bool kTextsReadAhead = InputChannel::kReadableAfterLine >= InlineText::kReadAhead;

  [[gnu::always_inline]] bool Next(IndexLine& line) {
    const std::string_view text = input_.NextLine();
    // One count for both: a line is looked at every line when the user can
    // stop, else only every time the progress is due.
    if (--until_attention_ == 0 && !Attend()) return false;
    line = SplitLine(text);
    return true;
  }
  bool AtEnd() { return input_.AtEnd(); }
  // Whether the rules are to tell where entries begin: only a combined
  // output's walk keeps their lines.
  bool KeepsEntryLines() const { return source_ != nullptr; }
  // The current line begins an entry (asked at level-0 lines only).
  void EntryBegins() {
    if (source_ != nullptr) source_->line = input_.LinesRead();
  }

  // Shows the counts after the lines read so far.
  void Show() {
    until_show_ = ProgressMeter::kLinesPerShow;
    if (!can_stop_) until_attention_ = ProgressMeter::kLinesPerShow;
    meter_.Show(input_.LinesRead(), input_.BytesRead(), input_.LinesCut());
  }

 private:
  int AttentionEvery() const { return can_stop_ ? 1 : ProgressMeter::kLinesPerShow; }

  // The progress when it is due, then the stop when it can be asked; false
  // when the file is to be stopped.
  bool Attend() {
    until_attention_ = AttentionEvery();
    if (!can_stop_) {
      Show();
      return true;
    }
    if (--until_show_ == 0) Show();
    if (stop_.Pending()) {
      Show();
      if (stop_.StopRequested()) return false;
    }
    return true;
  }

  InputChannel& input_;
  SourceColumns* source_ = nullptr;
  StopSignal& stop_;
  ProgressMeter& meter_;
  const bool can_stop_;
  int until_show_ = ProgressMeter::kLinesPerShow;  // while the user can stop
  int until_attention_;
};

}  // namespace talmo
