#include "platform/unfinished_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/host_file_system.h"
#include "platform/io_result.h"
#include "platform/signal_guard.h"

namespace talmo {

int UnfinishedFile::Create() {
  Remove();
  const char* directory = std::getenv("TMPDIR");
  std::string pattern = std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") + "/talmo-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return IoResultForOpen(errno, pattern);
  path_ = pattern;
  SetUnfinishedFile(path_);
  if (close(fd) != 0 && errno != EINTR) {
    Remove();
    return kIoWriteError;
  }
  return kIoOk;
}

int UnfinishedFile::ReadBack(const std::function<void(std::string_view)>& take) {
  const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Remove();
    return kIoReadError;
  }
  // Closed also when `take` ends the program.
  const std::unique_ptr<const int, void (*)(const int*)> closer(&fd, [](const int* f) { close(*f); });
  constexpr std::size_t kPiece = 256 * 1024;
  const std::unique_ptr<char[]> buffer(new char[kPiece]);
  int code = kIoOk;
  for (;;) {
    const ssize_t got = read(fd, buffer.get(), kPiece);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) code = kIoReadError;
    if (got <= 0) break;
    take(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
  }
  Remove();
  return code;
}

void UnfinishedFile::Remove() {
  if (path_.empty()) return;
  ClearUnfinishedFile();
  unlink(path_.c_str());
  path_.clear();
}

}  // namespace talmo
