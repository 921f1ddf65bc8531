#pragma once

#include <string>
#include <unordered_map>

#include "platform/directory_listings.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"

// The real file system of this machine, reached through DOS-style names.
// Only regular files are opened: a FIFO, socket or device named as the
// configuration or an output file is refused ("File access denied") without
// waiting for it; the failure names it.
namespace talmo {

class HostFileSystem final : public FileSystem {
 public:
  explicit HostFileSystem(DriveMap drives);

  int OpenRead(std::string_view name, FileHandle& handle) override;
  int Create(std::string_view name, FileHandle& handle) override;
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

  const DirectoryListings& listings() const { return listings_; }

 private:
  // Notes that `name` is a FIFO, socket or device; the refusal's code.
  int RefuseSpecialFile(std::string_view name);
  // /proc and /sys are no place for files, though root may create there.
  bool OnKernelFileSystem(const std::string& path);

  DriveMap drives_;
  unsigned temporary_count_ = 0;  // makes the names of new files' temporaries unique
  DirectoryListings listings_;
  std::unordered_map<std::string, bool> kernel_directories_;  // directory -> on /proc or /sys
};

// Maps an errno of an open or create to an I/O result code; `path` is the
// host path, used to tell a missing file from a missing directory.
int IoResultForOpen(int error, const std::string& path);

}  // namespace talmo
