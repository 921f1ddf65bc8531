#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/io_result.h"

// A file system of named byte buffers, for tests and fuzzing. Names are
// DOS-style and compared as DOS does: case-insensitive, "\" and "/" alike, a
// missing drive is "A:", and every drive's current directory is its root
// ("A:X.GED" is "A:\X.GED"). Directories exist when made or when a file is
// put below them; the roots always exist. It answers with the codes a DOS
// disk would: a missing file 2, a missing directory 3, a directory opened as
// a file 5, an unknown handle 6. One thread may use one handle while another
// uses another (a writer thread of an output channel); every call takes the
// one lock. Reads can be handed over in small pieces, and reads and sizes can
// fail on request.
namespace talmo {

class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem() = default;

  // Puts a file (and the directories above it), replacing one of that name.
  void SetFile(std::string_view name, std::string bytes);
  void MakeDirectory(std::string_view name);
  void Remove(std::string_view name);
  // The bytes of a plain file; nullptr when there is none. For looking at
  // when no other thread writes.
  const std::string* Find(std::string_view name) const;
  // The plain files, as canonical names ("A:\X.GED"), in creation order.
  std::vector<std::string> FileNames() const;
  // Handles opened and not yet closed.
  std::size_t OpenHandles() const;
  // The most bytes one Read hands over, so readers meet every way a file can
  // arrive in pieces.
  void SetReadChunk(std::size_t bytes);
  void SetProgramFileName(std::string name);
  // From now on a Read that would reach past `offset` answers `code` and
  // hands nothing over, as a disk with a bad stretch there does.
  void FailReadsPast(std::int64_t offset, int code = kIoReadError);
  // From now on Size and StampOf answer a read error: the length cannot be
  // found.
  void FailSize();

  // "a:/x/y.ged" and "X\Y.GED" both give "A:\X\Y.GED".
  static std::string Canonical(std::string_view name);

  int OpenRead(std::string_view name, FileHandle& handle) override;
  int Create(std::string_view name, FileHandle& handle) override;
  // The new file is ".NAME.TALMO-N" beside NAME until it takes its place.
  int CreateReplacement(std::string_view name, FileHandle& handle, bool by_name, std::string& host_path) override;
  int EndReplacement(FileHandle handle, bool keep, bool sync) override;
  int ReplaceWhole(std::string_view name, std::string_view bytes) override;
  int Read(FileHandle handle, char* buffer, std::size_t capacity, std::size_t& got) override;
  int Write(FileHandle handle, const char* data, std::size_t size) override;
  int Seek(FileHandle handle, std::int64_t offset) override;
  int Size(FileHandle handle, std::int64_t& size) override;
  // Known stamps: the file's creation order for its inode and a count of
  // its changes for its modification time.
  int StampOf(FileHandle handle, FileStamp& stamp) override;
  int Close(FileHandle handle) override;

  bool IsPlainFile(std::string_view name) override;
  std::string FileIdentity(std::string_view name) override;
  // Plain files and subdirectories (not "." and ".."), in creation order;
  // a file whose name no DOS path can hold (a ":" in it) is listed as unfit.
  std::vector<DirEntry> Search(std::string_view mask) override;
  std::string ProgramFileName() override;

 private:
  struct Node {
    bool directory = false;
    std::uint64_t order = 0;
    std::string bytes;
    std::uint64_t changes = 0;  // every write or replacement counts
  };
  struct OpenFile {
    std::string key;
    std::size_t position = 0;
    bool writable = false;
    std::string replaces;  // for a replacement, the file whose place it takes
  };

  // The helpers below are called with mutex_ held.
  const Node* FindNode(std::string_view name) const;
  bool DirectoryExists(const std::string& key) const;
  // The missing-file code for a name whose directory may be missing too.
  int MissingCode(const std::string& key) const;
  void MakeParents(const std::string& key);
  Node* NodeFor(FileHandle handle, OpenFile*& open);
  FileHandle Add(std::string key, bool writable);
  // Makes the file `name` (its key in `key`) hold `bytes`, created or
  // replaced; answers what a path that cannot be written gets.
  int Store(std::string_view name, std::string_view bytes, std::string& key);

  mutable std::mutex mutex_;
  std::map<std::string, Node> nodes_;
  std::map<FileHandle, OpenFile> open_;
  FileHandle next_handle_ = 5;
  std::uint64_t next_order_ = 0;
  std::uint64_t next_change_ = 1;
  std::size_t read_chunk_ = std::numeric_limits<std::size_t>::max();
  std::int64_t fail_reads_past_ = -1;  // none when negative
  int read_failure_ = kIoReadError;
  bool fail_size_ = false;
  std::string program_file_name_ = "A:\\TALMO.EXE";
};

}  // namespace talmo
