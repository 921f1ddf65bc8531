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

  InputChannel input;
  OutputChannel output;
};

}  // namespace talmo
