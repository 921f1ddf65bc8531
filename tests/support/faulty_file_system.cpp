#include "tests/support/faulty_file_system.h"

#include "platform/io_result.h"

namespace talmo {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool ContainsNoCase(std::string_view text, std::string_view part) {
  if (part.empty()) return true;
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
    std::size_t j = 0;
    while (j < part.size() && Upper(text[i + j]) == Upper(part[j])) ++j;
    if (j == part.size()) return true;
  }
  return false;
}

}  // namespace

void FaultyFileSystem::Add(Fault fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back({std::move(fault), 0});
}

int FaultyFileSystem::FaultsFired() const {
  std::lock_guard lock(mutex_);
  return fired_;
}

int FaultyFileSystem::FirstFailureAt() const {
  std::lock_guard lock(mutex_);
  return first_failure_;
}

int FaultyFileSystem::Calls(FileOp op, std::string_view name) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const FileCall& call : log_)
    if (call.op == op && ContainsNoCase(call.name, name)) ++n;
  return n;
}

int FaultyFileSystem::CallsOn(std::string_view name) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const FileCall& call : log_)
    if (ContainsNoCase(call.name, name)) ++n;
  return n;
}

int FaultyFileSystem::Injected(FileOp op, const std::string& name) {
  int code = kIoOk;
  for (Armed& armed : faults_) {
    if (armed.fault.op != op || !ContainsNoCase(name, armed.fault.name)) continue;
    if (++armed.seen == armed.fault.nth && code == kIoOk) code = armed.fault.code;
  }
  if (code != kIoOk) {
    if (fired_++ == 0) first_failure_ = static_cast<int>(log_.size());
  }
  return code;
}

int FaultyFileSystem::Record(FileOp op, const std::string& name, int code) {
  log_.push_back({op, name, code});
  return code;
}

std::string FaultyFileSystem::NameOf(FileHandle handle) const {
  auto it = names_.find(handle);
  return it == names_.end() ? std::string() : it->second;
}

int FaultyFileSystem::OpenRead(std::string_view name, FileHandle& handle) {
  std::lock_guard lock(mutex_);
  std::string file(name);
  handle = -1;
  if (int code = Injected(FileOp::kOpenRead, file)) return Record(FileOp::kOpenRead, file, code);
  int code = inner_.OpenRead(name, handle);
  if (code == kIoOk) names_[handle] = file;
  return Record(FileOp::kOpenRead, file, code);
}

int FaultyFileSystem::Create(std::string_view name, FileHandle& handle) {
  std::lock_guard lock(mutex_);
  std::string file(name);
  handle = -1;
  if (int code = Injected(FileOp::kCreate, file)) return Record(FileOp::kCreate, file, code);
  int code = inner_.Create(name, handle);
  if (code == kIoOk) names_[handle] = file;
  return Record(FileOp::kCreate, file, code);
}

int FaultyFileSystem::CreateReplacement(std::string_view name, FileHandle& handle, bool by_name,
                                        std::string& host_path) {
  std::lock_guard lock(mutex_);
  std::string file(name);
  handle = -1;
  host_path.clear();
  if (int code = Injected(FileOp::kCreate, file)) return Record(FileOp::kCreate, file, code);
  int code = inner_.CreateReplacement(name, handle, by_name, host_path);
  if (code == kIoOk) names_[handle] = file;
  return Record(FileOp::kCreate, file, code);
}

int FaultyFileSystem::EndReplacement(FileHandle handle, bool keep, bool sync) {
  std::lock_guard lock(mutex_);
  std::string file = NameOf(handle);
  names_.erase(handle);
  if (!keep) return Record(FileOp::kRemove, file, inner_.EndReplacement(handle, false, sync));
  // A failed close or rename leaves the file below unfinished: it is removed.
  if (int code = Injected(FileOp::kClose, file)) {
    inner_.EndReplacement(handle, false, sync);
    return Record(FileOp::kClose, file, code);
  }
  Record(FileOp::kClose, file, kIoOk);
  if (int code = Injected(FileOp::kRename, file)) {
    inner_.EndReplacement(handle, false, sync);
    return Record(FileOp::kRename, file, code);
  }
  return Record(FileOp::kRename, file, inner_.EndReplacement(handle, true, sync));
}

int FaultyFileSystem::ReplaceWhole(std::string_view name, std::string_view bytes) {
  std::lock_guard lock(mutex_);
  std::string file(name);
  if (int code = Injected(FileOp::kReplaceWhole, file)) return Record(FileOp::kReplaceWhole, file, code);
  return Record(FileOp::kReplaceWhole, file, inner_.ReplaceWhole(name, bytes));
}

int FaultyFileSystem::Read(FileHandle handle, char* buffer, std::size_t capacity, std::size_t& got) {
  std::lock_guard lock(mutex_);
  std::string file = NameOf(handle);
  got = 0;
  if (int code = Injected(FileOp::kRead, file)) return Record(FileOp::kRead, file, code);
  return Record(FileOp::kRead, file, inner_.Read(handle, buffer, capacity, got));
}

int FaultyFileSystem::Write(FileHandle handle, const char* data, std::size_t size) {
  std::lock_guard lock(mutex_);
  std::string file = NameOf(handle);
  if (int code = Injected(FileOp::kWrite, file)) return Record(FileOp::kWrite, file, code);
  return Record(FileOp::kWrite, file, inner_.Write(handle, data, size));
}

int FaultyFileSystem::Seek(FileHandle handle, std::int64_t offset) {
  std::lock_guard lock(mutex_);
  std::string file = NameOf(handle);
  if (int code = Injected(FileOp::kSeek, file)) return Record(FileOp::kSeek, file, code);
  return Record(FileOp::kSeek, file, inner_.Seek(handle, offset));
}

int FaultyFileSystem::Size(FileHandle handle, std::int64_t& size) {
  std::lock_guard lock(mutex_);
  std::string file = NameOf(handle);
  if (int code = Injected(FileOp::kSize, file)) return Record(FileOp::kSize, file, code);
  return Record(FileOp::kSize, file, inner_.Size(handle, size));
}

int FaultyFileSystem::Close(FileHandle handle) {
  std::lock_guard lock(mutex_);
  std::string file = NameOf(handle);
  names_.erase(handle);
  int inner_code = inner_.Close(handle);
  // The handle is gone either way, as after a failed close on a real disk.
  if (int code = Injected(FileOp::kClose, file)) return Record(FileOp::kClose, file, code);
  return Record(FileOp::kClose, file, inner_code);
}

bool FaultyFileSystem::IsPlainFile(std::string_view name) {
  std::lock_guard lock(mutex_);
  return inner_.IsPlainFile(name);
}

std::string FaultyFileSystem::FileIdentity(std::string_view name) {
  std::lock_guard lock(mutex_);
  return inner_.FileIdentity(name);
}

std::vector<DirEntry> FaultyFileSystem::Search(std::string_view mask) {
  std::lock_guard lock(mutex_);
  return inner_.Search(mask);
}

std::string FaultyFileSystem::ProgramFileName() {
  std::lock_guard lock(mutex_);
  return inner_.ProgramFileName();
}

}  // namespace talmo
