#pragma once

#include <string_view>

#include "input/input_channel.h"
#include "output/output_channel.h"

// The two files of one conversion, opened and closed together.
namespace talmo {

struct Channels {
  explicit Channels(FileSystem& fs) : input(fs), output(fs) {}

  // Opens the input, then creates (or empties) the output; a failure ends
  // the program with the code of the first operation that failed.
  void Open(std::string_view input_name, std::string_view output_name);
  // Closes both; a failure of either ends the program.
  void Close();
  // After the input's first lines were read and nothing was written: the
  // input starts again at its first line and the output is still empty, as
  // after Close and Open, without opening either again. A failure to go
  // back ends the program.
  void Restart();

  InputChannel input;
  OutputChannel output;
};

}  // namespace talmo
