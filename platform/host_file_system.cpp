#include "platform/host_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

#include "platform/io_result.h"

namespace talmo {

namespace {

std::string ParentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The kernel's own file systems (/proc, /sys) take no files, not even from
// root; creating one there is refused as on a write-protected disk, before
// anything is opened (root could otherwise truncate a kernel setting).
bool OnKernelFileSystem(const std::string& path) {
  struct statfs info {};
  if (statfs(ParentOf(path).c_str(), &info) != 0) return false;
  return info.f_type == PROC_SUPER_MAGIC || info.f_type == SYSFS_MAGIC;
}

int IoResultForTransfer(int error, int fallback) {
  switch (error) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kIoWriteError;
    case EROFS:
      return kIoWriteProtected;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kIoAccessDenied;
    default:
      return fallback;
  }
}

}  // namespace

int IoResultForOpen(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      return IsDirectory(ParentOf(path)) ? kIoFileNotFound : kIoPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kIoPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
      return kIoAccessDenied;
    case EROFS:
      return kIoWriteProtected;
    case EMFILE:
    case ENFILE:
      return kIoTooManyOpenFiles;
    case ENXIO:
    case ENODEV:
      return kIoDriveNotReady;
    case ENOSPC:
    case EDQUOT:
      return kIoWriteError;
    default:
      return kIoAccessDenied;
  }
}

HostFileSystem::HostFileSystem(DriveMap drives) : drives_(std::move(drives)) {}

std::string HostFileSystem::Resolve(std::string_view name) {
  return MatchExistingCase(HostPathFor(name, drives_), listings_);
}

int HostFileSystem::OpenRead(std::string_view name, FileHandle& handle) {
  handle = -1;
  std::string path = Resolve(name);
  if (path.empty()) return kIoFileNotFound;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return IoResultForOpen(errno, path);
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    // DOS refuses to open a directory as a file.
    close(fd);
    return kIoAccessDenied;
  }
  handle = fd;
  return kIoOk;
}

int HostFileSystem::Create(std::string_view name, FileHandle& handle) {
  handle = -1;
  std::string path = Resolve(name);
  if (path.empty()) return kIoPathNotFound;
  if (OnKernelFileSystem(path)) return kIoWriteProtected;
  // An existing file is emptied only when it holds something: emptying an
  // empty file again would have ext4 write the new contents out at close,
  // as it does for a file replaced by truncating it.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return IoResultForOpen(errno, path);
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && ftruncate(fd, 0) != 0) {
    const int error = errno;
    close(fd);
    return IoResultForTransfer(error, kIoWriteError);
  }
  listings_.NoteCreated(path);
  handle = fd;
  return kIoOk;
}

int HostFileSystem::Read(FileHandle handle, char* buffer, std::size_t capacity, std::size_t& got) {
  got = 0;
  for (;;) {
    ssize_t n = read(handle, buffer, capacity);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return kIoOk;
    }
    if (errno != EINTR) return IoResultForTransfer(errno, kIoReadError);
  }
}

int HostFileSystem::Write(FileHandle handle, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(handle, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return IoResultForTransfer(errno, kIoWriteError);
    }
    if (n == 0) return kIoWriteError;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return kIoOk;
}

int HostFileSystem::Seek(FileHandle handle, std::int64_t offset) {
  if (lseek(handle, static_cast<off_t>(offset), SEEK_SET) < 0) return kIoReadError;
  return kIoOk;
}

int HostFileSystem::Size(FileHandle handle, std::int64_t& size) {
  struct stat st {};
  if (fstat(handle, &st) != 0) return kIoReadError;
  size = static_cast<std::int64_t>(st.st_size);
  return kIoOk;
}

int HostFileSystem::Close(FileHandle handle) {
  if (close(handle) != 0 && errno != EINTR) return IoResultForTransfer(errno, kIoWriteError);
  return kIoOk;
}

bool HostFileSystem::IsPlainFile(std::string_view name) {
  std::string path = Resolve(name);
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string HostFileSystem::FileIdentity(std::string_view name) {
  struct stat st {};
  std::string path = Resolve(name);
  if (path.empty() || stat(path.c_str(), &st) != 0) return {};
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

std::vector<DirEntry> HostFileSystem::Search(std::string_view mask) {
  std::string host = HostPathFor(mask, drives_);
  std::string dir, pattern;
  std::size_t slash = host.find_last_of('/');
  if (slash == std::string::npos) {
    dir = ".";
    pattern = host;
  } else {
    dir = slash == 0 ? "/" : host.substr(0, slash);
    pattern = host.substr(slash + 1);
  }
  dir = MatchExistingCase(dir, listings_);
  std::vector<DirEntry> entries;
  if (pattern.empty()) return entries;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return entries;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (!WildcardMatch(pattern, name)) continue;
    struct stat st {};
    std::string full = dir == "/" ? "/" + name : dir + "/" + name;
    bool plain = name != "." && name != ".." && stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    entries.push_back({std::move(name), plain});
  }
  closedir(d);
  return entries;
}

std::string HostFileSystem::ProgramFileName() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace talmo
