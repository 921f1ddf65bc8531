#pragma once

#include <string_view>

#include "conversion/progress_meter.h"
#include "conversion/stop_signal.h"
#include "input/input_channel.h"
#include "input/line_grammar.h"

// The input file's lines as the rules read them one by one: counted by the
// channel, shown every few thousand lines, with the stop asked after every
// line (the progress is brought up to date before the user is asked).
namespace talmo {

class InputLines {
 public:
  static constexpr bool kCheckpoints = false;

  InputLines(InputChannel& input, StopSignal& stop, ProgressMeter& meter)
      : input_(input), stop_(stop), meter_(meter), can_stop_(stop.can_stop) {}

  [[gnu::always_inline]] bool Next(IndexLine& line) {
    const std::string_view text = input_.NextLine();
    if (--until_show_ == 0) Show();
    if (can_stop_ && stop_.Pending()) {
      Show();
      if (stop_.StopRequested()) return false;
    }
    line = SplitLine(text);
    return true;
  }
  bool AtEnd() { return input_.AtEnd(); }

  // Shows the counts after the lines read so far.
  void Show() {
    until_show_ = ProgressMeter::kLinesPerShow;
    meter_.Show(input_.LinesRead(), input_.BytesRead());
  }

 private:
  InputChannel& input_;
  StopSignal& stop_;
  ProgressMeter& meter_;
  const bool can_stop_;
  int until_show_ = ProgressMeter::kLinesPerShow;
};

}  // namespace talmo
