#include "input/channels.h"

#include "input/io_check.h"
#include "platform/io_result.h"

namespace talmo {

void Channels::Open(std::string_view input_name, std::string_view output_name) {
  CheckIo(input.Open(input_name));
  CheckIo(output.Create(output_name));
}

void Channels::Close() {
  int in_code = input.Close();
  int out_code = output.Close();
  CheckIo(in_code != kIoOk ? in_code : out_code);
}

}  // namespace talmo
