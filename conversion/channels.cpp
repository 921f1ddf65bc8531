#include "conversion/channels.h"

#include "platform/io_check.h"
#include "platform/io_result.h"

namespace talmo {

void Channels::Open(std::string_view input_name, std::string_view output_name, bool output_by_name) {
  // Each channel keeps the name it was given, even when it fails.
  int code = input.Open(input_name);
  CheckIo(code, input.Subject("open"));
  code = output.Create(output_name, output_by_name);
  CheckIo(code, output.Subject("create"));
}

void Channels::Restart() { CheckIo(input.Restart(), input.Subject("seek in")); }

void Channels::CloseWithoutOutput() {
  output.Abandon();
  CheckIo(input.Close(), input.Subject("close"));
}

void Channels::Close(bool sync) {
  int in_code = input.Close();
  // A failure of the input is no reason to keep the output unfinished.
  if (in_code != kIoOk) output.Abandon();
  int out_code = output.Close(sync);
  if (in_code != kIoOk) ReportIoError(in_code, input.Subject("close"));
  CheckIo(out_code, output.Subject(output.FailedCloseOperation()));
}

}  // namespace talmo
