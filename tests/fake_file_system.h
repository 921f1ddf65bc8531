#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/io_result.h"

// A file system in memory that hands reads over in chunks of a chosen size
// and fails on request, so the readers can be tried against every way the
// bytes may arrive. The calls take one lock, so an output channel's writer
// thread may write while the test's thread reads; the public fields are for
// setting up and looking at when no other thread runs.
namespace talmo::test {

class FakeFileSystem final : public FileSystem {
 public:
  std::map<std::string, std::string, std::less<>> files;
  std::size_t chunk = std::numeric_limits<std::size_t>::max();  // most bytes one Read gives
  std::int64_t fail_read_at = -1;  // a Read that would reach past this offset fails
  int read_error = kIoReadError;
  bool fail_size = false;
  std::string program_name;
  int read_calls = 0;

  int OpenRead(std::string_view name, FileHandle& handle) override {
    std::lock_guard lock(mutex_);
    auto it = files.find(name);
    if (it == files.end()) return kIoFileNotFound;
    return Add(it->first, handle);
  }
  int Create(std::string_view name, FileHandle& handle) override {
    std::lock_guard lock(mutex_);
    files[std::string(name)].clear();
    return Add(std::string(name), handle);
  }
  int ReplaceWhole(std::string_view name, std::string_view bytes) override {
    std::lock_guard lock(mutex_);
    files[std::string(name)] = std::string(bytes);
    return kIoOk;
  }
  int Read(FileHandle handle, char* buffer, std::size_t capacity, std::size_t& got) override {
    std::lock_guard lock(mutex_);
    ++read_calls;
    Open& f = open_[static_cast<std::size_t>(handle)];
    const std::string& bytes = files[f.name];
    std::size_t n = std::min({capacity, chunk, bytes.size() - std::min(f.pos, bytes.size())});
    got = 0;
    if (fail_read_at >= 0 && static_cast<std::int64_t>(f.pos + n) > fail_read_at) return read_error;
    std::copy_n(bytes.data() + f.pos, n, buffer);
    f.pos += n;
    got = n;
    return kIoOk;
  }
  int Write(FileHandle handle, const char* data, std::size_t size) override {
    std::lock_guard lock(mutex_);
    Open& f = open_[static_cast<std::size_t>(handle)];
    std::string& bytes = files[f.name];
    if (bytes.size() < f.pos + size) bytes.resize(f.pos + size);
    std::copy_n(data, size, bytes.begin() + static_cast<std::ptrdiff_t>(f.pos));
    f.pos += size;
    return kIoOk;
  }
  int Seek(FileHandle handle, std::int64_t offset) override {
    std::lock_guard lock(mutex_);
    open_[static_cast<std::size_t>(handle)].pos = static_cast<std::size_t>(offset);
    return kIoOk;
  }
  int Size(FileHandle handle, std::int64_t& size) override {
    std::lock_guard lock(mutex_);
    if (fail_size) return kIoReadError;
    size = static_cast<std::int64_t>(files[open_[static_cast<std::size_t>(handle)].name].size());
    return kIoOk;
  }
  int Close(FileHandle) override { return kIoOk; }
  bool IsPlainFile(std::string_view name) override {
    std::lock_guard lock(mutex_);
    return files.contains(name);
  }
  std::string FileIdentity(std::string_view name) override {
    std::lock_guard lock(mutex_);
    return files.contains(name) ? std::string(name) : std::string();
  }
  std::vector<DirEntry> Search(std::string_view) override { return {}; }
  std::string ProgramFileName() override { return program_name; }

 private:
  struct Open {
    std::string name;
    std::size_t pos = 0;
  };
  int Add(std::string name, FileHandle& handle) {
    handle = static_cast<FileHandle>(open_.size());
    open_.push_back({std::move(name), 0});
    return kIoOk;
  }
  std::vector<Open> open_;
  std::mutex mutex_;
};

}  // namespace talmo::test
