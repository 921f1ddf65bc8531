#include "platform/io_check.h"

#include <string>
#include <utility>

#include "platform/file_system.h"
#include "platform/host_names.h"
#include "platform/io_result.h"
#include "platform/program_exit.h"

namespace talmo {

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

namespace {

int ExitStatusFor(int code) { return (code > 0 && code < 256) ? code : 1; }

// The file's host form (UTF-8), where it tells more than the name itself.
std::string HostForm(const IoSubject& subject) {
  std::string host = subject.fs != nullptr ? subject.fs->HostName(subject.name) : std::string();
  return host == HostFormOf(subject.name) ? std::string() : host;
}

// The exception that ends the program: `output` for standard output, and
// `message` with the operation and the file for a screen.
[[noreturn]] void EndProgram(int code, std::string output, std::string message, const IoSubject& subject) {
  throw ProgramExit{ExitStatusFor(code),
                    std::move(output),
                    IoFailureLine(code, subject),
                    std::move(message),
                    std::string(subject.operation),
                    std::string(subject.name),
                    NameFromHost(HostForm(subject))};  // a screen shows code page 437
}

}  // namespace

std::string IoFailureLine(int code, const IoSubject& subject) {
  // In UTF-8, as the terminal or log shows it.
  std::string line = "talmo: cannot " + std::string(subject.operation) + " " + HostFormOf(subject.name);
  if (const std::string host = HostForm(subject); !host.empty()) line += " (" + host + ")";
  return line + ": " + IoMessage(code) + "\n";
}

void ReportIoError(int code, const IoSubject& subject) {
  EndProgram(code, IoMessage(code) + "\n\n", IoMessage(code), subject);
}

void RuntimeError(int code, const IoSubject& subject) {
  const std::string message = "Runtime error " + std::to_string(code);
  EndProgram(code, message + "\n", message, subject);
}

}  // namespace talmo
