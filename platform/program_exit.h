#pragma once

#include <string>
#include <utility>

// Ending the whole program from deep inside it (an I/O failure) unwinds to
// main by this exception, which carries what to print and the exit status.
// Tests catch it where a real run would end.
namespace talmo {

struct ProgramExit {
  int status = 0;
  std::string output;  // written to standard output after the screen is restored
  std::string errors;  // then written to standard error: which file failed, and how
};

}  // namespace talmo
