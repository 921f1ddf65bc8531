#pragma once

// I/O result codes, as DOS reports them and as the program shows them.
namespace talmo {

enum IoResult : int {
  kIoOk = 0,
  kIoFileNotFound = 2,      // "File not found"
  kIoPathNotFound = 3,      // "Path not found"
  kIoTooManyOpenFiles = 4,  // shown as "Error #4"
  kIoAccessDenied = 5,
  kIoNotEnoughMemory =
      8,  // shown as "Error #8"      // "File access denied": permission, or a directory where a file was expected
  kIoReadError = 100,       // "Error reading file"
  kIoWriteError = 101,      // "Error writing file", also a full disk or a file-size limit
  kIoWriteProtected = 150,  // "Disk is write protected": read-only file system
  kIoDriveNotReady = 152,   // "Drive not ready"
};

}  // namespace talmo
