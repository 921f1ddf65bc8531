#include "input/io_check.h"

#include "input/text_services.h"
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
    default: return "Error #" + LongText(code);
  }
}

void ReportIoError(int code) { throw ProgramExit{ExitStatusFor(code), IoMessage(code) + "\n\n"}; }

void RuntimeError(int code) {
  throw ProgramExit{ExitStatusFor(code), "Runtime error " + LongText(code) + "\n"};
}

}  // namespace talmo
