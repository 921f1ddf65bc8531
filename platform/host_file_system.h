#pragma once

#include "platform/directory_listings.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"

// The real file system of this machine, reached through DOS-style names.
namespace talmo {

class HostFileSystem final : public FileSystem {
 public:
  explicit HostFileSystem(DriveMap drives);

  int OpenRead(std::string_view name, FileHandle& handle) override;
  int Create(std::string_view name, FileHandle& handle) override;
  int Read(FileHandle handle, char* buffer, std::size_t capacity, std::size_t& got) override;
  int Write(FileHandle handle, const char* data, std::size_t size) override;
  int Seek(FileHandle handle, std::int64_t offset) override;
  int Size(FileHandle handle, std::int64_t& size) override;
  int Close(FileHandle handle) override;

  bool IsPlainFile(std::string_view name) override;
  std::string FileIdentity(std::string_view name) override;
  std::vector<DirEntry> Search(std::string_view mask) override;
  std::string ProgramFileName() override;

  // The host path a DOS-style name resolves to (exposed for tests).
  // Looks at the disk for exact names and at the kept listings for names in
  // another case (see DirectoryListings).
  std::string Resolve(std::string_view name);

  const DirectoryListings& listings() const { return listings_; }

 private:
  DriveMap drives_;
  DirectoryListings listings_;
};

// Maps an errno of an open or create to an I/O result code; `path` is the
// host path, used to tell a missing file from a missing directory.
int IoResultForOpen(int error, const std::string& path);

}  // namespace talmo
