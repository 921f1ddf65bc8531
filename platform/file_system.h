#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The file operations the program needs, in DOS terms: names are DOS-style
// paths (drive letters, either slash), every operation answers with an I/O
// result code (io_result.h), 0 for success. A test can stand in a file
// system that fails on purpose.
namespace talmo {

using FileHandle = int;

struct DirEntry {
  std::string name;        // the entry's own name, as the directory holds it
  bool plain_file;         // false for ".", "..", subdirectories, devices
  bool directory = false;  // a subdirectory, "." or ".."
  // Entries that are not directories and still no input file; they are
  // passed over with a note.
  bool special_file = false;  // a FIFO, socket or device
  bool unfit_name = false;    // a file whose name no DOS path can hold (never plain_file)
};

// What says that an open file is still the one read earlier: its device,
// inode, size and modification time as the system reports them for the open
// file. Two stamps say the same file only when both are known.
struct FileStamp {
  bool known = false;  // the file system can tell files apart (else only the size is set)
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = -1;     // -1 when it cannot be found
  std::int64_t modified = 0;  // nanoseconds, or a count of changes
  bool SameFileAs(const FileStamp& other) const {
    return known && other.known && device == other.device && inode == other.inode && size == other.size &&
           modified == other.modified;
  }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file for reading, positioned at its start.
  virtual int OpenRead(std::string_view name, FileHandle& handle) = 0;
  // Creates a file for writing, emptying an existing one.
  virtual int Create(std::string_view name, FileHandle& handle) = 0;
  // Creates an empty file that is to take the place of `name` once it is
  // whole (EndReplacement): a new file of its own beside `name`, nameless
  // or under a hidden name, so that `name` stays as it was, or absent,
  // until then. Refused as Create refuses `name` itself. With `by_name` it
  // has a name, for a library that writes it by its own name. `host_path`
  // is set to that name on this machine; empty for a nameless file or
  // where the file system has no such place.
  virtual int CreateReplacement(std::string_view name, FileHandle& handle, bool by_name, std::string& host_path) = 0;
  // Closes a file made by CreateReplacement. With `keep` it then takes its
  // name's place, put on the disk first when `sync`; on any failure, and
  // without `keep`, it is removed and the file under the name is left as
  // it was. Answers the code of the first step that failed.
  virtual int EndReplacement(FileHandle handle, bool keep, bool sync) = 0;
  // Replaces the whole file `name` with `bytes`, or creates it, so that a
  // reader at any moment finds either the old file or the whole new one.
  // On failure the old file (or its absence) is left as it was.
  virtual int ReplaceWhole(std::string_view name, std::string_view bytes) = 0;
  // Reads up to `capacity` bytes; `got` is 0 at the end of the file.
  virtual int Read(FileHandle handle, char* buffer, std::size_t capacity, std::size_t& got) = 0;
  // Writes all `size` bytes; a short write (full disk) is kIoWriteError.
  virtual int Write(FileHandle handle, const char* data, std::size_t size) = 0;
  // Moves the position to `offset` bytes from the start.
  virtual int Seek(FileHandle handle, std::int64_t offset) = 0;
  // The size of the open file in bytes.
  virtual int Size(FileHandle handle, std::int64_t& size) = 0;
  virtual int Close(FileHandle handle) = 0;
  // The stamp of an open file; answers the code of taking its size. By
  // default only the size (through Size), not known.
  virtual int StampOf(FileHandle handle, FileStamp& stamp) {
    stamp = {};
    const int code = Size(handle, stamp.size);
    if (code != 0) stamp.size = -1;
    return code;
  }
  // OpenRead, then the stamp of the open file, which a file system may take
  // in the same look as the open. Answers OpenRead's code; a stamp that
  // cannot be taken leaves its size -1.
  virtual int OpenReadStamped(std::string_view name, FileHandle& handle, FileStamp& stamp) {
    stamp = {};
    const int code = OpenRead(name, handle);
    if (code == 0) StampOf(handle, stamp);
    return code;
  }

  // True when `name` is an existing plain file (not a directory or device).
  virtual bool IsPlainFile(std::string_view name) = 0;
  // A text that is the same for two names exactly when they lead to the
  // same existing file; empty when the name leads to no file.
  virtual std::string FileIdentity(std::string_view name) = 0;
  // The entries of the directory named by `mask`'s directory part whose names
  // match its wildcard pattern, in directory order. Taken all at once, so
  // files created afterwards are not among them.
  virtual std::vector<DirEntry> Search(std::string_view mask) = 0;
  // The running program's own full file name; empty when unknown.
  virtual std::string ProgramFileName() = 0;
  // The name as this machine's own path, for messages; empty when the file
  // system has no other form of it.
  virtual std::string HostName(std::string_view /*name*/) { return {}; }

  // Where an installed program keeps its configuration. True when the user
  // may create files in the directory `name`.
  virtual bool CanCreateIn(std::string_view /*name*/) { return true; }
  // The user's own configuration directory for this program, whether it
  // exists or not; empty when there is none.
  virtual std::string UserConfigDirectory() { return {}; }
  // Makes the directory `name` and those above it where missing.
  virtual int CreateDirectories(std::string_view /*name*/) { return 0; }
};

}  // namespace talmo
