#include "igi/igi_converter.h"

#include "igi/igi_output.h"
#include "igi/igi_rules.h"
#include "input/line_walk.h"
#include "input/progress_display.h"

namespace talmo {

void BeginIgiFile(IgiWriter& writer, const Settings& settings, CellScreen& screen) {
  if (settings.WantHeaders || HeaderAlwaysWritten(settings.OutputType)) writer.WriteHeader();
  screen.PutChars(13, 25, "Births :                      0");
  screen.PutChars(14, 25, settings.DuplicateSpouses ? "Marriages (Double) :          0"
                                                    : "Marriages :                   0");
}

IgiConverter::IgiConverter(InputChannel& input, const Settings& settings, ProgressDisplay& progress,
                           StopCheck& stop, IgiWriter& writer, std::int64_t& record_count)
    : input_(input), settings_(settings), progress_(progress), stop_(stop), writer_(writer),
      record_count_(record_count) {}

void IgiConverter::Convert() {
  BeginIgiFile(writer_, settings_, progress_.screen);
  record_count_ = 0;
  IgiRecordOutput output(writer_, &progress_, settings_.DuplicateSpouses, record_count_);
  InputLines lines(input_, stop_);
  IgiRules<InputLines> rules(lines, output);
  if (rules.Start()) rules.Run();
  birth_count_ = output.BirthCount();
  marriage_count_ = output.MarriageCount();
}

}  // namespace talmo
