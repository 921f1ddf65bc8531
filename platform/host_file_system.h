#pragma once

#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/directory_listings.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"

// The real file system of this machine, reached through DOS-style names.
// Names are code page 437 on this side and UTF-8 on the host's: a name
// listed, or the program's own, comes in as host_names.h says, and any name
// is looked up as the host spells it, in any case.
// Only regular files are opened: a FIFO, socket or device named as the
// configuration or an output file is refused ("File access denied") without
// waiting for it; the failure names it. Any thread may open, read and close
// files while another converts: the kept listings are shared under a lock.
namespace talmo {

class HostFileSystem final : public FileSystem {
 public:
  explicit HostFileSystem(DriveMap drives);

  int OpenRead(std::string_view name, FileHandle& handle) override;
  // The stamp comes from the one fstat that makes sure the file is regular.
  int OpenReadStamped(std::string_view name, FileHandle& handle, FileStamp& stamp) override;
  int StampOf(FileHandle handle, FileStamp& stamp) override;
  int Create(std::string_view name, FileHandle& handle) override;
  // The new file is made beside the file a link leads to. For a name that
  // holds no file yet it is nameless (O_TMPFILE) and linked in under the
  // name when kept, so that not even a run killed outright leaves anything;
  // otherwise, or `by_name`, it is `.NAME.talmo-PID-N`, with the old file's
  // owner and permissions where it may, renamed over NAME. Before the first
  // named one in a directory, the directory is read once for leftovers of
  // that form whose process is gone (a run killed outright); creating a
  // replacement for NAME removes those left for NAME, and nothing else. A
  // named one is the signal guard's unfinished file (signal_guard.h) from
  // before it exists until it is renamed or removed.
  int CreateReplacement(std::string_view name, FileHandle& handle, bool by_name, std::string& host_path) override;
  int EndReplacement(FileHandle handle, bool keep, bool sync) override;
  int ReplaceWhole(std::string_view name, std::string_view bytes) override;
  int Read(FileHandle handle, char* buffer, std::size_t capacity, std::size_t& got) override;
  int Write(FileHandle handle, const char* data, std::size_t size) override;
  int Seek(FileHandle handle, std::int64_t offset) override;
  int Size(FileHandle handle, std::int64_t& size) override;
  int Close(FileHandle handle) override;

  bool IsPlainFile(std::string_view name) override;
  std::string FileIdentity(std::string_view name) override;
  std::vector<DirEntry> Search(std::string_view mask) override;
  std::string ProgramFileName() override;
  // The resolved path made absolute, so a message names the place whatever
  // the current directory was.
  std::string HostName(std::string_view name) override;
  bool CanCreateIn(std::string_view name) override;
  // $XDG_CONFIG_HOME/talmo, else $HOME/.config/talmo.
  std::string UserConfigDirectory() override;
  int CreateDirectories(std::string_view name) override;

  // The host path a DOS-style name resolves to (exposed for tests).
  // Looks at the disk for exact names and at the kept listings for names in
  // another case (see DirectoryListings).
  std::string Resolve(std::string_view name);

  // For looking at when no other thread uses the file system.
  const DirectoryListings& Listings() const { return listings_; }

 private:
  // Where a name leads and what is there: one lstat for a name that exists
  // as given (and a stat when it is a link), else the case-insensitive
  // lookup and a stat of what it found.
  struct Looked {
    std::string path;    // the host path; empty when the name gives none
    bool found = false;  // something exists at `path`; `st` says what
    bool link = false;   // `path` is a symbolic link (`st` is of what it leads to)
    struct stat st {};
  };
  Looked Look(std::string_view name);

  // Notes that `name` is a FIFO, socket or device; the refusal's code.
  int RefuseSpecialFile(std::string_view name);
  // /proc and /sys are no place for files, though root may create there.
  bool OnKernelFileSystem(const std::string& path);

  // A file of our own beside `path`, created for writing under the hidden
  // name of a replacement; answers an I/O result code.
  int CreateBeside(const std::string& path, int& fd, std::string& temporary);
  // Puts the named file `temporary` in the place of `path` (synced
  // already, or not); answers an I/O result code.
  int PutInPlace(const std::string& temporary, const std::string& path, bool synced);
  // Removes the leftovers of killed runs meant to replace `path`.
  void RemoveLeftoversFor(const std::string& path);

  // What a replacement being written will replace.
  struct Replacement {
    std::string temporary;  // empty for a nameless file
    std::string path;
  };
  // How a nameless file is given a name: not tried yet, by its descriptor
  // (AT_EMPTY_PATH), through /proc/self/fd, or not at all (named files
  // only).
  enum class Linking { kUnknown, kEmptyPath, kProc, kNone };
  // Links the nameless file `fd` in as `path`; answers 0 or an errno.
  int LinkNameless(int fd, const std::string& path);
  // A nameless file for writing beside `path`, or -1 where there can be
  // none that can be linked in.
  int CreateNameless(const std::string& path);

  DriveMap drives_;
  std::atomic<unsigned> temporary_count_ = 0;  // makes the names of new files' temporaries unique
  std::mutex names_mutex_;                     // guards the members below
  DirectoryListings listings_;
  std::unordered_map<std::string, bool> kernel_directories_;  // directory -> on /proc or /sys
  // Directories read for leftovers, each with the leftovers found there:
  // name of the file meant to be replaced -> the leftovers' names.
  std::unordered_map<std::string, std::unordered_multimap<std::string, std::string>> leftovers_;
  std::unordered_map<FileHandle, Replacement> replacements_;
  Linking linking_ = Linking::kUnknown;
  // The name FileIdentity last found missing, and where it looked, which
  // CreateReplacement on the same thread takes instead of looking again.
  struct Missing {
    std::string name;
    std::string path;
    std::thread::id thread;
  };
  Missing missing_;
};

// Maps an errno of an open or create to an I/O result code; `path` is the
// host path, used to tell a missing file from a missing directory.
int IoResultForOpen(int error, const std::string& path);

}  // namespace talmo
