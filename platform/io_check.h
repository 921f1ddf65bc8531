#pragma once

#include <string>
#include <string_view>

// The one way file failures end the program. Every file operation hands its
// result code to CheckIo with what it was doing to which file; anything but
// 0 ends the run with a fixed message on standard output and a non-zero exit
// status, so a failed batch run never looks like a success. A line on
// standard error names the operation and the file, in its DOS form and as
// this machine knows it:
//   talmo: cannot create C:\OUT\SMITH.DBF (/home/ann/out/SMITH.DBF): Path not found
namespace talmo {

class FileSystem;

// What a file operation was doing, to name it when it fails.
struct IoSubject {
  std::string_view operation;  // "open", "create", "read", "write", "close", "seek in"
  std::string_view name;       // the file's DOS-style name
  FileSystem* fs = nullptr;    // gives the name's host form; none when null
};

// "File not found", "Error #4", ... for a result code.
std::string IoMessage(int code);

// The standard-error line for a failure, with its line end.
std::string IoFailureLine(int code, const IoSubject& subject);

// Ends the program for a non-zero code: the message and an empty line go to
// standard output, the exit status is the code (1 where it does not fit).
[[noreturn]] void ReportIoError(int code, const IoSubject& subject);

inline void CheckIo(int code, const IoSubject& subject) {
  if (code != 0) ReportIoError(code, subject);
}

// For the two operations that are not checked (the end test and moving the
// output position): "Runtime error N", exit status N.
[[noreturn]] void RuntimeError(int code, const IoSubject& subject);

}  // namespace talmo
