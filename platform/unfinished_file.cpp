#include "platform/unfinished_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/host_file_system.h"
#include "platform/io_result.h"
#include "platform/signal_guard.h"

namespace talmo {

namespace {

// Maps an errno of a write, sync or close to an I/O result code.
int WriteFailure(int error) {
  switch (error) {
    case EROFS: return kIoWriteProtected;
    case EACCES:
    case EPERM: return kIoAccessDenied;
    default: return kIoWriteError;
  }
}

}  // namespace

int UnfinishedFile::Create(std::string_view output) {
  Remove();
  std::string pattern;
  if (output.empty()) {
    const char* directory = std::getenv("TMPDIR");
    pattern = std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") + "/talmo-XXXXXX";
  } else {
    // The file a link leads to is the one replaced, as writing into the
    // output would; the link stays.
    output_ = output;
    if (char* real = realpath(output_.c_str(), nullptr)) {
      output_ = real;
      std::free(real);
    }
    const std::size_t slash = output_.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : output_.substr(0, slash);
    const std::string name = slash == std::string::npos ? output_ : output_.substr(slash + 1);
    pattern = (directory.empty() ? "" : directory) + "/." + name + ".new-XXXXXX";
  }
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    const int code = IoResultForOpen(errno, output.empty() ? pattern : output_);
    output_.clear();
    return code;
  }
  path_ = pattern;
  SetUnfinishedFile(path_);
  struct stat old {};
  if (!output_.empty() && fstatat(AT_FDCWD, output_.c_str(), &old, 0) == 0) {
    // Keeping the output's owner and mode where it may; failing to is no
    // reason to keep the old file.
    const int owner_kept = fchown(fd, old.st_uid, old.st_gid);
    const int mode_kept = fchmod(fd, old.st_mode & 07777);
    (void)owner_kept;
    (void)mode_kept;
  }
  if (close(fd) != 0 && errno != EINTR) {
    const int code = WriteFailure(errno);
    Remove();
    return code;
  }
  return kIoOk;
}

int UnfinishedFile::TakeOutputsPlace() {
  if (path_.empty() || output_.empty()) return kIoOk;
  int code = kIoOk;
  // On the disk before the rename, so that a crash of the machine leaves
  // the old output or the whole new one.
  const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) code = WriteFailure(errno);
  if (fd >= 0 && fsync(fd) != 0) code = WriteFailure(errno);
  if (fd >= 0) close(fd);
  if (code == kIoOk && rename(path_.c_str(), output_.c_str()) != 0) code = IoResultForOpen(errno, output_);
  if (code != kIoOk) {
    Remove();
    return code;
  }
  ClearUnfinishedFile();
  path_.clear();
  output_.clear();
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
  output_.clear();
}

}  // namespace talmo
