#pragma once

#include <string_view>

#include "input/input_channel.h"
#include "output/output_channel.h"

// The two files of one conversion, opened and closed together.
namespace talmo {

struct Channels {
  explicit Channels(FileSystem& fs) : input(fs), output(fs) {}

  // Opens the input, then creates the file that is to become the output
  // (output_channel.h), with a name of its own when a library is to write
  // it `output_by_name`; a failure ends the program with the code of the
  // first operation that failed.
  void Open(std::string_view input_name, std::string_view output_name, bool output_by_name = false);
  // Closes both, the output taking its name's place (synced first when
  // `sync`); a failure of either ends the program, the output left as it
  // was.
  void Close(bool sync = false);
  // Closes the input (a failure ends the program) and removes the file
  // that was to become the output, which is left as it was.
  void CloseWithoutOutput();
  // After the input's first lines were read and nothing was written: the
  // input starts again at its first line and the output is still empty, as
  // after closing and opening both, without opening either again. A failure to go
  // back ends the program.
  void Restart();

  InputChannel input;
  OutputChannel output;
};

}  // namespace talmo
