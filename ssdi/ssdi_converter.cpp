#include "ssdi/ssdi_converter.h"

#include "input/line_walk.h"
#include "ssdi/ssdi_output.h"
#include "ssdi/ssdi_rules.h"

namespace talmo {

void BeginSsdiFile(SsdiWriter& writer, const Settings& settings) {
  if (settings.WantHeaders || HeaderAlwaysWritten(settings.OutputType)) writer.WriteHeader();
}

SsdiConverter::SsdiConverter(InputChannel& input, const Settings& settings, ProgressDisplay& progress,
                             StopCheck& stop, SsdiWriter& writer, std::int64_t& record_count)
    : input_(input), settings_(settings), progress_(progress), stop_(stop), writer_(writer),
      record_count_(record_count) {}

void SsdiConverter::Convert() {
  BeginSsdiFile(writer_, settings_);
  record_count_ = 0;
  SsdiRecordOutput output(writer_, &progress_, record_count_);
  InputLines lines(input_, stop_);
  SsdiRules<InputLines> rules(lines, output);
  if (rules.Start()) rules.Run();
}

}  // namespace talmo
