#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/io_result.h"

// A file system that fails on purpose: it passes every call on to another
// one, except the calls chosen to fail, which answer with a chosen I/O result
// code and do nothing (a failed close still releases the handle below). Every
// call is logged, so a test can show that nothing was retried. Each call
// holds one lock from its start to its end, so calls from two threads (the
// writer thread of an output channel) are logged in the order they are made.
namespace talmo {

// A replacement (CreateReplacement) is created as kCreate; its end is
// kClose then kRename when it is kept, kRemove when it is not.
enum class FileOp { kOpenRead, kCreate, kRead, kWrite, kSeek, kSize, kClose, kReplaceWhole, kRename, kRemove };

struct Fault {
  FileOp op = FileOp::kWrite;
  int nth = 1;               // the N-th call that matches fails (1: the first)
  int code = kIoWriteError;  // the I/O result code it answers
  // When not empty, only calls on a file whose name (as opened or created)
  // contains this text, compared case-insensitively, match.
  std::string name;
};

struct FileCall {
  FileOp op;
  std::string name;  // the file's name as opened or created
  int code;          // what the call answered
};

class FaultyFileSystem final : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

  void Add(Fault fault);

  // For looking at when no other thread uses the file system.
  const std::vector<FileCall>& Log() const { return log_; }
  // Calls of one kind, on files whose name contains `name` (all when empty).
  int Calls(FileOp op, std::string_view name = {}) const;
  // Calls of any kind on files whose name contains `name`.
  int CallsOn(std::string_view name) const;
  int FaultsFired() const;
  // Where in the log the first injected failure is; -1 before any.
  int FirstFailureAt() const;

  int OpenRead(std::string_view name, FileHandle& handle) override;
  int Create(std::string_view name, FileHandle& handle) override;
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
  std::string HostName(std::string_view name) override { return inner_.HostName(name); }
  bool CanCreateIn(std::string_view name) override { return inner_.CanCreateIn(name); }
  std::string UserConfigDirectory() override { return inner_.UserConfigDirectory(); }
  int CreateDirectories(std::string_view name) override { return inner_.CreateDirectories(name); }

 private:
  struct Armed {
    Fault fault;
    int seen = 0;
  };
  // The helpers below are called with mutex_ held.
  // The code of the fault that fires for this call (and is then logged), 0
  // when none does.
  int Injected(FileOp op, const std::string& name);
  int Record(FileOp op, const std::string& name, int code);
  std::string NameOf(FileHandle handle) const;

  FileSystem& inner_;
  mutable std::mutex mutex_;
  std::vector<Armed> faults_;
  std::vector<FileCall> log_;
  std::map<FileHandle, std::string> names_;
  int fired_ = 0;
  int first_failure_ = -1;
};

}  // namespace talmo
