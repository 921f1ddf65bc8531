#include "platform/host_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/dos_name.h"
#include "platform/host_names.h"
#include "platform/io_result.h"
#include "platform/signal_guard.h"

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
bool OnKernelFileSystemNow(const std::string& directory) {
  struct statfs info {};
  if (statfs(directory.c_str(), &info) != 0) return false;
  return info.f_type == PROC_SUPER_MAGIC || info.f_type == SYSFS_MAGIC;
}

// Neither a regular file nor a directory: a FIFO, socket or device, which
// could block an open for good or is no place for a file's bytes.
bool IsSpecial(const struct stat& st) { return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode); }

bool IsSpecialPath(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && IsSpecial(st);
}

// O_NONBLOCK opens without waiting (a FIFO would wait for its other end);
// for a regular file it means nothing, so only anything else has reads and
// writes wait again. Nothing else of the status flags was asked for, so they
// are set in one call, without reading them first.
constexpr int kOpenWithoutWaiting = O_CLOEXEC | O_NONBLOCK;
void WaitAgainUnlessRegular(int fd, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) fcntl(fd, F_SETFL, 0);
}

FileStamp StampFrom(const struct stat& st) {
  FileStamp stamp;
  stamp.known = true;
  stamp.device = static_cast<std::uint64_t>(st.st_dev);
  stamp.inode = static_cast<std::uint64_t>(st.st_ino);
  stamp.size = static_cast<std::int64_t>(st.st_size);
  stamp.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

// The hidden name of a file of ours that is to replace `path`:
// ".NAME.talmo-PID-N" in the same directory. The process's id in it tells
// a later run whether the file is a leftover of a run that is gone.
constexpr std::string_view kOurMark = ".talmo-";
std::string ReplacementName(const std::string& path, unsigned count) {
  const std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  name += '.';
  name += std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  name += kOurMark;
  name += std::to_string(getpid());
  name += '-';
  name += std::to_string(count);
  return name;
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// For a name of the form ReplacementName makes whose process no longer
// runs, the name of the file it was to replace; empty for any other name.
std::string LeftoverTarget(std::string_view name) {
  if (name.size() < 2 || name[0] != '.') return {};
  const std::size_t mark = name.rfind(kOurMark);
  if (mark == std::string_view::npos || mark < 2) return {};
  const std::string_view rest = name.substr(mark + kOurMark.size());
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || !AllDigits(rest.substr(0, dash)) || !AllDigits(rest.substr(dash + 1)) ||
      dash > 9)
    return {};
  const long pid = std::stol(std::string(rest.substr(0, dash)));
  // A process that runs (or that we may not signal) may still be writing it.
  if (pid <= 0 || pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) return {};
  return std::string(name.substr(1, mark - 1));
}

int IoResultForTransfer(int error, int fallback) {
  switch (error) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return kIoWriteError;
    case EROFS: return kIoWriteProtected;
    case EACCES:
    case EPERM:
    case EISDIR: return kIoAccessDenied;
    default: return fallback;
  }
}

}  // namespace

int IoResultForOpen(int error, const std::string& path) {
  switch (error) {
    case ENOENT: return IsDirectory(ParentOf(path)) ? kIoFileNotFound : kIoPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kIoPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EEXIST: return kIoAccessDenied;
    case EROFS: return kIoWriteProtected;
    case EMFILE:
    case ENFILE: return kIoTooManyOpenFiles;
    case ENXIO:
    case ENODEV: return kIoDriveNotReady;
    case ENOSPC:
    case EDQUOT: return kIoWriteError;
    default: return kIoAccessDenied;
  }
}

HostFileSystem::HostFileSystem(DriveMap drives) : drives_(std::move(drives)) {}

bool HostFileSystem::OnKernelFileSystem(const std::string& path) {
  // Asked once per directory and run: a run over many files creates each
  // output in the same one.
  const std::string directory = ParentOf(path);
  std::lock_guard lock(names_mutex_);
  auto known = kernel_directories_.find(directory);
  if (known == kernel_directories_.end())
    known = kernel_directories_.emplace(directory, OnKernelFileSystemNow(directory)).first;
  return known->second;
}

// The failure's line on standard error names the file.
int HostFileSystem::RefuseSpecialFile(std::string_view) { return kIoAccessDenied; }

std::string HostFileSystem::Resolve(std::string_view name) {
  std::string given = HostPathFor(name, drives_);
  std::lock_guard lock(names_mutex_);
  return MatchExistingCase(given, listings_);
}

HostFileSystem::Looked HostFileSystem::Look(std::string_view name) {
  Looked look;
  const std::string given = HostPathFor(name, drives_);
  if (given.empty()) return look;
  // One look at the name as given: a file that is there needs nothing more
  // (a link is followed to what it leads to).
  if (lstat(given.c_str(), &look.st) == 0) {
    look.path = given;
    look.link = S_ISLNK(look.st.st_mode);
    look.found = !look.link || stat(given.c_str(), &look.st) == 0;
    return look;
  }
  {
    std::lock_guard lock(names_mutex_);
    look.path = MatchExistingCase(given, listings_, true);
  }
  look.found = look.path != given && stat(look.path.c_str(), &look.st) == 0;
  struct stat own {};
  look.link = look.found && lstat(look.path.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
  return look;
}

std::string HostFileSystem::HostName(std::string_view name) {
  std::string path = Resolve(name);
  if (path.empty()) return path;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path;
  return absolute.lexically_normal().string();
}

bool HostFileSystem::CanCreateIn(std::string_view name) {
  std::string path = Resolve(name);
  return access(path.empty() ? "." : path.c_str(), W_OK) == 0;
}

std::string HostFileSystem::UserConfigDirectory() {
  // The base directory counts only when it is an absolute path.
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  if (config_home != nullptr && config_home[0] == '/') return NameFromHost(config_home) + "/talmo";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return NameFromHost(home) + "/.config/talmo";
  return {};
}

int HostFileSystem::CreateDirectories(std::string_view name) {
  const std::string path = Resolve(name);
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return error ? IoResultForOpen(error.value(), path) : kIoOk;
}

int HostFileSystem::OpenRead(std::string_view name, FileHandle& handle) {
  FileStamp stamp;
  return OpenReadStamped(name, handle, stamp);
}

int HostFileSystem::OpenReadStamped(std::string_view name, FileHandle& handle, FileStamp& stamp) {
  handle = -1;
  stamp = {};
  const Looked look = Look(name);
  if (look.path.empty()) return kIoFileNotFound;
  if (look.found && IsSpecial(look.st)) return RefuseSpecialFile(name);
  int fd = open(look.path.c_str(), O_RDONLY | kOpenWithoutWaiting);
  if (fd < 0) return IoResultForOpen(errno, look.path);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // DOS refuses to open a directory as a file; a FIFO put in place of the
    // file since the look above is refused as well.
    close(fd);
    return S_ISDIR(st.st_mode) ? kIoAccessDenied : RefuseSpecialFile(name);
  }
  // Only a regular file gets here: reads of it never wait anyway.
  handle = fd;
  stamp = StampFrom(st);
  return kIoOk;
}

int HostFileSystem::Create(std::string_view name, FileHandle& handle) {
  handle = -1;
  const Looked look = Look(name);
  const std::string& path = look.path;
  if (path.empty()) return kIoPathNotFound;
  if (OnKernelFileSystem(path)) return kIoWriteProtected;
  if (look.found && IsSpecial(look.st)) return RefuseSpecialFile(name);
  // An existing file is emptied only when it holds something: emptying an
  // empty file again would have ext4 write the new contents out at close,
  // as it does for a file replaced by truncating it.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | kOpenWithoutWaiting, 0666);
  if (fd < 0) {
    // A FIFO made since the look above, with nobody reading it.
    if (errno == ENXIO && IsSpecialPath(path)) return RefuseSpecialFile(name);
    return IoResultForOpen(errno, path);
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || IsSpecial(info)) {
    close(fd);
    return RefuseSpecialFile(name);
  }
  WaitAgainUnlessRegular(fd, info);
  if (S_ISREG(info.st_mode) && info.st_size > 0 && ftruncate(fd, 0) != 0) {
    const int error = errno;
    close(fd);
    return IoResultForTransfer(error, kIoWriteError);
  }
  {
    std::lock_guard lock(names_mutex_);
    listings_.NoteCreated(path);
  }
  handle = fd;
  return kIoOk;
}

int HostFileSystem::CreateBeside(const std::string& path, int& fd, std::string& temporary) {
  fd = -1;
  for (int tries = 0; fd < 0 && tries < 100; ++tries) {
    temporary = ReplacementName(path, temporary_count_.fetch_add(1));
    // Named to the signal guard before it exists, so that no signal finds
    // it made and not yet known.
    SetUnfinishedFile(temporary);
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      const int error = errno;
      ClearUnfinishedFile();
      return IoResultForOpen(error, path);
    }
  }
  if (fd < 0) ClearUnfinishedFile();
  return fd < 0 ? kIoAccessDenied : kIoOk;
}

void HostFileSystem::RemoveLeftoversFor(const std::string& path) {
  const std::string directory = ParentOf(path);
  const std::string name = path.substr(path.find_last_of('/') + 1);
  std::vector<std::string> gone;
  {
    std::lock_guard lock(names_mutex_);
    auto known = leftovers_.find(directory);
    if (known == leftovers_.end()) {
      // Read once a run: a pass over many files writes them all here.
      known = leftovers_.emplace(directory, std::unordered_multimap<std::string, std::string>()).first;
      if (DIR* d = opendir(directory.c_str())) {
        while (const dirent* e = readdir(d)) {
          if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN) continue;
          std::string target = LeftoverTarget(e->d_name);
          if (!target.empty()) known->second.emplace(std::move(target), e->d_name);
        }
        closedir(d);
      }
    }
    if (known->second.empty()) return;
    const auto [first, last] = known->second.equal_range(name);
    for (auto it = first; it != last; ++it) gone.push_back(it->second);
    known->second.erase(first, last);
  }
  for (const std::string& leftover : gone) {
    const std::string leftover_path = directory + "/" + leftover;
    struct stat st {};
    if (lstat(leftover_path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(leftover_path.c_str());
  }
}

int HostFileSystem::LinkNameless(int fd, const std::string& path) {
  Linking linking;
  {
    std::lock_guard lock(names_mutex_);
    linking = linking_;
  }
  if (linking == Linking::kEmptyPath) return linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
  const std::string through = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, through.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

int HostFileSystem::CreateNameless(const std::string& path) {
  const std::string directory = ParentOf(path);
  Linking linking;
  {
    std::lock_guard lock(names_mutex_);
    linking = linking_;
  }
  if (linking == Linking::kNone) return -1;
  int fd = open(directory.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
  if (fd < 0 || linking != Linking::kUnknown) return fd;
  // The first one tells how this process can give such a file a name, by a
  // link under a hidden name of ours that is removed at once; where it
  // cannot, every replacement is made under a name. A file once linked
  // and unlinked can be linked no more, so the real one comes after.
  Linking found = Linking::kNone;
  std::string probe;
  for (int tries = 0; found == Linking::kNone && tries < 10; ++tries) {
    // Named as a replacement of the output, so that even a run killed
    // here leaves nothing the next run over that output does not remove.
    probe = ReplacementName(path, temporary_count_.fetch_add(1));
    if (linkat(fd, "", AT_FDCWD, probe.c_str(), AT_EMPTY_PATH) == 0) {
      found = Linking::kEmptyPath;
    } else if (errno != EEXIST) {
      const std::string through = "/proc/self/fd/" + std::to_string(fd);
      if (linkat(AT_FDCWD, through.c_str(), AT_FDCWD, probe.c_str(), AT_SYMLINK_FOLLOW) == 0)
        found = Linking::kProc;
      else if (errno != EEXIST)
        break;
    }
  }
  if (found != Linking::kNone) unlink(probe.c_str());
  {
    std::lock_guard lock(names_mutex_);
    linking_ = found;
  }
  close(fd);
  return found == Linking::kNone ? -1 : open(directory.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
}

int HostFileSystem::CreateReplacement(std::string_view name, FileHandle& handle, bool by_name, std::string& host_path) {
  handle = -1;
  host_path.clear();
  Looked look;
  {
    std::lock_guard lock(names_mutex_);
    if (missing_.name == name && missing_.thread == std::this_thread::get_id()) look.path = missing_.path;
    missing_ = {};
  }
  // Nothing is risked on a name found missing just before: a file that
  // has come under it since is found when the new one is linked in, and
  // replaced then as one found here would be.
  if (look.path.empty()) look = Look(name);
  std::string path = look.path;
  if (path.empty()) return kIoPathNotFound;
  if (look.found && IsSpecial(look.st)) return RefuseSpecialFile(name);
  if (look.found && S_ISDIR(look.st.st_mode)) return kIoAccessDenied;
  // A link is followed, as writing into the file would: the file it leads
  // to is replaced, and the link stays.
  if (look.link) {
    if (char* real = realpath(path.c_str(), nullptr)) {
      path = real;
      std::free(real);
    }
  }
  if (OnKernelFileSystem(path)) return kIoWriteProtected;
  RemoveLeftoversFor(path);
  int fd = -1;
  std::string temporary;
  // Nameless where nothing is replaced: a new file costs one directory
  // entry, as writing it under its name would.
  if (!by_name && !look.found) fd = CreateNameless(path);
  if (fd < 0) {
    if (const int code = CreateBeside(path, fd, temporary); code != kIoOk) return code;
  }
  if (look.found) {
    // The new file keeps the old one's owner and permissions where it may;
    // failing to keep them is no reason to keep the old bytes.
    struct stat made {};
    if (fstat(fd, &made) == 0) {
      if (made.st_uid != look.st.st_uid || made.st_gid != look.st.st_gid) {
        const int owner_kept = fchown(fd, look.st.st_uid, look.st.st_gid);
        (void)owner_kept;
      }
      if ((made.st_mode & 07777) != (look.st.st_mode & 07777)) {
        const int mode_kept = fchmod(fd, look.st.st_mode & 07777);
        (void)mode_kept;
      }
    }
  }
  {
    std::lock_guard lock(names_mutex_);
    replacements_[fd] = {temporary, path};
  }
  host_path = temporary;
  handle = fd;
  return kIoOk;
}

int HostFileSystem::PutInPlace(const std::string& temporary, const std::string& path, bool synced) {
  // Renamed over a file, an unsynced one is written out by ext4 inside the
  // rename, which has the pass wait for the disk file after file; the two
  // names exchanged and the old file then removed give a reader the same
  // (the old file or the whole new one) without that wait.
  if (!synced && renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
    if (unlink(temporary.c_str()) == 0 || errno != EISDIR) return kIoOk;
    // A directory came under the output's name meanwhile: it goes back.
    renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE);
    return kIoAccessDenied;
  }
  return rename(temporary.c_str(), path.c_str()) == 0 ? kIoOk : IoResultForOpen(errno, path);
}

int HostFileSystem::EndReplacement(FileHandle handle, bool keep, bool sync) {
  Replacement replacement;
  {
    std::lock_guard lock(names_mutex_);
    auto known = replacements_.find(handle);
    if (known == replacements_.end()) return Close(handle);
    replacement = std::move(known->second);
    replacements_.erase(known);
  }
  int code = kIoOk;
  // On the disk before the rename where asked, so that a crash of the
  // machine leaves the old file or the whole new one.
  if (keep && sync && fsync(handle) != 0) code = IoResultForTransfer(errno, kIoWriteError);
  if (keep && code == kIoOk && replacement.temporary.empty()) {
    // A nameless file is linked in; where a file has come under the name
    // meanwhile (another run), it is replaced as a named one would be.
    int error = LinkNameless(handle, replacement.path);
    if (error == EEXIST) {
      for (int tries = 0; tries < 100; ++tries) {
        replacement.temporary = ReplacementName(replacement.path, temporary_count_.fetch_add(1));
        SetUnfinishedFile(replacement.temporary);
        error = LinkNameless(handle, replacement.temporary);
        if (error != EEXIST) break;
      }
      if (error != 0) {
        replacement.temporary.clear();
        ClearUnfinishedFile();
      }
    }
    if (error != 0) code = IoResultForOpen(error, replacement.path);
  }
  if (close(handle) != 0 && errno != EINTR && code == kIoOk) code = IoResultForTransfer(errno, kIoWriteError);
  if (keep && code == kIoOk && !replacement.temporary.empty())
    code = PutInPlace(replacement.temporary, replacement.path, sync);
  if ((!keep || code != kIoOk) && !replacement.temporary.empty()) unlink(replacement.temporary.c_str());
  if (!replacement.temporary.empty()) ClearUnfinishedFile();
  if (!keep || code != kIoOk) return keep ? code : kIoOk;
  std::lock_guard lock(names_mutex_);
  listings_.NoteCreated(replacement.path);
  return kIoOk;
}

int HostFileSystem::ReplaceWhole(std::string_view name, std::string_view bytes) {
  std::string path = Resolve(name);
  if (path.empty()) return kIoPathNotFound;
  // A link is followed, as writing into the file would: the file it leads
  // to is replaced, and the link stays.
  char* real = realpath(path.c_str(), nullptr);
  if (real != nullptr) {
    path = real;
    std::free(real);
  }
  if (OnKernelFileSystem(path)) return kIoWriteProtected;
  struct stat old {};
  const bool replacing = stat(path.c_str(), &old) == 0;
  if (replacing && IsSpecial(old)) return RefuseSpecialFile(name);
  if (replacing && S_ISDIR(old.st_mode)) return kIoAccessDenied;

  // The new bytes go to a file of their own beside the old one, which is
  // renamed over the old name only once they are all on the disk.
  std::string temporary;
  int fd = -1;
  RemoveLeftoversFor(path);
  if (const int code = CreateBeside(path, fd, temporary); code != kIoOk) return code;
  if (replacing) {
    // The new file keeps the old one's owner and permissions where it may.
    // Failing to keep them is no reason to keep the old bytes.
    int owner_kept = fchown(fd, old.st_uid, old.st_gid);
    int mode_kept = fchmod(fd, old.st_mode & 07777);
    (void)owner_kept;
    (void)mode_kept;
  }
  int code = Write(fd, bytes.data(), bytes.size());
  if (code == kIoOk && fsync(fd) != 0) code = IoResultForTransfer(errno, kIoWriteError);
  if (close(fd) != 0 && code == kIoOk && errno != EINTR) code = IoResultForTransfer(errno, kIoWriteError);
  if (code == kIoOk && rename(temporary.c_str(), path.c_str()) != 0) code = IoResultForOpen(errno, path);
  if (code != kIoOk) unlink(temporary.c_str());
  ClearUnfinishedFile();
  if (code != kIoOk) return code;
  std::lock_guard lock(names_mutex_);
  listings_.NoteCreated(path);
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

int HostFileSystem::StampOf(FileHandle handle, FileStamp& stamp) {
  stamp = {};
  struct stat st {};
  if (fstat(handle, &st) != 0) return kIoReadError;
  stamp = StampFrom(st);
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
  const Looked look = Look(name);
  return look.found && S_ISREG(look.st.st_mode);
}

std::string HostFileSystem::FileIdentity(std::string_view name) {
  const Looked look = Look(name);
  if (!look.found) {
    // A pass asks this of an output just before it makes it.
    std::lock_guard lock(names_mutex_);
    missing_ = {std::string(name), look.path, std::this_thread::get_id()};
    return {};
  }
  return std::to_string(look.st.st_dev) + ":" + std::to_string(look.st.st_ino);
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
  {
    std::lock_guard lock(names_mutex_);
    dir = MatchExistingCase(dir, listings_);
  }
  std::vector<DirEntry> entries;
  if (pattern.empty()) return entries;
  // Matched and handed out as the program spells names (host_names.h).
  pattern = NameFromHost(pattern);
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return entries;
  while (dirent* e = readdir(d)) {
    const std::string host_name = e->d_name;
    std::string name = NameFromHost(host_name);
    if (!WildcardMatch(pattern, name)) continue;
    struct stat st {};
    std::string full = dir == "/" ? "/" + host_name : dir + "/" + host_name;
    bool found = stat(full.c_str(), &st) == 0;
    bool unfit = !DosPathCanHold(name) && !(found && S_ISDIR(st.st_mode));
    bool plain = !unfit && name != "." && name != ".." && found && S_ISREG(st.st_mode);
    bool directory = name == "." || name == ".." || (found && S_ISDIR(st.st_mode));
    DirEntry entry{std::move(name), plain};
    entry.directory = directory;
    entry.special_file = !unfit && found && IsSpecial(st);
    entry.unfit_name = unfit;
    entries.push_back(std::move(entry));
  }
  closedir(d);
  return entries;
}

std::string HostFileSystem::ProgramFileName() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return NameFromHost(std::string_view(buffer, static_cast<std::size_t>(n)));
}

}  // namespace talmo
