#pragma once

#include <string>
#include <utility>

// Ending the whole program from deep inside it (an I/O failure) unwinds to
// main by this exception, which carries what to print and the exit status.
// Tests catch it where a real run would end, and so do the screens, which
// tell the failure in a box and go on.
namespace talmo {

struct ProgramExit {
  int status = 0;
  std::string output;  // written to standard output after the screen is restored
  std::string errors;  // then written to standard error: which file failed, and how
  // The same in pieces, for a screen: the fixed message alone ("Path not
  // found"), the operation ("create"), the file as the program named it and
  // as this machine knows it (empty where that is the same), both in code
  // page 437 as a screen shows them.
  std::string message{};
  std::string operation{};
  std::string file{};
  std::string host_file{};
};

}  // namespace talmo
