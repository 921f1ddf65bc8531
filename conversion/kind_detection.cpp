#include "conversion/kind_detection.h"

#include "input/input_channel.h"
#include "input/line_grammar.h"

namespace talmo {

IndexKind DetectIndexKind(InputChannel& input) {
  IndexKind kind = IndexKind::Unknown;
  IndexLine line = SplitLine(input.QuietLine());
  if (RecordLetter(line.Rest) != 'H') return kind;
  do {
    line = SplitLine(input.QuietLine());
    if (TagOf(line.Rest) == "SOUR") {
      std::string_view source = ValueOf(line.Rest);
      if (source == "IGI") kind = IndexKind::IGI;
      if (source == "SSDF") kind = IndexKind::SSDI;
    }
  } while (line.Level != 0);
  return kind;
}

}  // namespace talmo
