#include "platform/io_check.h"

#include <string>

#include "platform/file_system.h"
#include "platform/host_names.h"
#include "platform/io_result.h"
#include "platform/program_exit.h"

namespace talmo {

namespace {
int ExitStatusFor(int code) { return (code > 0 && code < 256) ? code : 1; }
}  // namespace

std::string IoMessage(int code) {
  switch (code) {
    case kIoFileNotFound: return "File not found";
    case kIoPathNotFound: return "Path not found";
    case kIoAccessDenied: return "File access denied";
    case kIoReadError: return "Error reading file";
    case kIoWriteError: return "Error writing file";
    case kIoWriteProtected: return "Disk is write protected";
    case kIoDriveNotReady: return "Drive not ready";
    default: return "Error #" + std::to_string(code);
  }
}

std::string IoFailureLine(int code, const IoSubject& subject) {
  // Both in UTF-8, as the terminal or log shows them.
  const std::string name = HostFormOf(subject.name);
  std::string line = "talmo: cannot " + std::string(subject.operation) + " " + name;
  // The host form only where it tells more than the name itself.
  const std::string host = subject.fs != nullptr ? subject.fs->HostName(subject.name) : std::string();
  if (!host.empty() && host != name) line += " (" + host + ")";
  return line + ": " + IoMessage(code) + "\n";
}

void ReportIoError(int code, const IoSubject& subject) {
  throw ProgramExit{ExitStatusFor(code), IoMessage(code) + "\n\n", IoFailureLine(code, subject)};
}

void RuntimeError(int code, const IoSubject& subject) {
  throw ProgramExit{ExitStatusFor(code), "Runtime error " + std::to_string(code) + "\n", IoFailureLine(code, subject)};
}

}  // namespace talmo
