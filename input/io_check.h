#pragma once

#include <string>

// The one way file failures end the program. Every file operation hands its
// result code to CheckIo; anything but 0 ends the run with a fixed message
// (the message does not name the file) and a non-zero exit status, so a
// failed batch run never looks like a success.
namespace talmo {

// "File not found", "Error #4", ... for a result code.
std::string IoMessage(int code);

// Ends the program for a non-zero code: the message and an empty line go to
// standard output, the exit status is the code (1 where it does not fit).
[[noreturn]] void ReportIoError(int code);

inline void CheckIo(int code) {
  if (code != 0) ReportIoError(code);
}

// For the two operations that are not checked (the end test and moving the
// output position): "Runtime error N", exit status N.
[[noreturn]] void RuntimeError(int code);

}  // namespace talmo
