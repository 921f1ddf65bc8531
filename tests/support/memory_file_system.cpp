#include "tests/support/memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_name.h"
#include "platform/dos_path.h"
#include "platform/io_result.h"

namespace talmo {

namespace {

constexpr int kIoInvalidHandle = 6;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "A:\X\Y" gives "A:\X"; a root gives itself.
std::string ParentKey(const std::string& key) {
  std::size_t slash = key.find_last_of('\\');
  if (slash == std::string::npos || slash <= 2) return key.substr(0, 3);
  return key.substr(0, slash);
}

std::string_view LastComponent(const std::string& key) {
  std::size_t slash = key.find_last_of('\\');
  return std::string_view(key).substr(slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

std::string MemoryFileSystem::Canonical(std::string_view name) {
  if (name.empty()) return {};
  char drive = 'A';
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    drive = Upper(name[0]);
    name.remove_prefix(2);
  }
  std::vector<std::string> parts;
  std::size_t pos = 0;
  while (pos <= name.size()) {
    std::size_t end = pos;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    std::string part;
    for (char c : name.substr(pos, end - pos)) part += Upper(c);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    pos = end + 1;
  }
  std::string key{drive, ':', '\\'};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) key += '\\';
    key += parts[i];
  }
  return key;
}

bool MemoryFileSystem::DirectoryExists(const std::string& key) const {
  if (key.size() == 3) return true;
  auto it = nodes_.find(key);
  return it != nodes_.end() && it->second.directory;
}

int MemoryFileSystem::MissingCode(const std::string& key) const {
  return DirectoryExists(ParentKey(key)) ? kIoFileNotFound : kIoPathNotFound;
}

void MemoryFileSystem::MakeParents(const std::string& key) {
  for (std::string dir = ParentKey(key); dir.size() > 3; dir = ParentKey(dir)) {
    Node& node = nodes_[dir];
    if (!node.directory) node = {true, next_order_++, {}};
  }
}

void MemoryFileSystem::SetFile(std::string_view name, std::string bytes) {
  std::lock_guard lock(mutex_);
  std::string key = Canonical(name);
  if (key.size() <= 3) return;
  MakeParents(key);
  auto it = nodes_.find(key);
  if (it != nodes_.end() && !it->second.directory) {
    it->second.bytes = std::move(bytes);
    it->second.changes = next_change_++;
    return;
  }
  nodes_[key] = {false, next_order_++, std::move(bytes), next_change_++};
}

void MemoryFileSystem::MakeDirectory(std::string_view name) {
  std::lock_guard lock(mutex_);
  std::string key = Canonical(name);
  if (key.size() <= 3) return;
  MakeParents(key);
  nodes_[key] = {true, next_order_++, {}};
}

void MemoryFileSystem::Remove(std::string_view name) {
  std::lock_guard lock(mutex_);
  nodes_.erase(Canonical(name));
}

const MemoryFileSystem::Node* MemoryFileSystem::FindNode(std::string_view name) const {
  auto it = nodes_.find(Canonical(name));
  if (it == nodes_.end() || it->second.directory) return nullptr;
  return &it->second;
}

const std::string* MemoryFileSystem::Find(std::string_view name) const {
  std::lock_guard lock(mutex_);
  const Node* node = FindNode(name);
  return node == nullptr ? nullptr : &node->bytes;
}

std::size_t MemoryFileSystem::OpenHandles() const {
  std::lock_guard lock(mutex_);
  return open_.size();
}

void MemoryFileSystem::SetReadChunk(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  read_chunk_ = bytes == 0 ? 1 : bytes;
}

void MemoryFileSystem::FailReadsPast(std::int64_t offset, int code) {
  std::lock_guard lock(mutex_);
  fail_reads_past_ = offset;
  read_failure_ = code;
}

void MemoryFileSystem::FailSize() {
  std::lock_guard lock(mutex_);
  fail_size_ = true;
}

void MemoryFileSystem::SetProgramFileName(std::string name) {
  std::lock_guard lock(mutex_);
  program_file_name_ = std::move(name);
}

std::string MemoryFileSystem::ProgramFileName() {
  std::lock_guard lock(mutex_);
  return program_file_name_;
}

std::vector<std::string> MemoryFileSystem::FileNames() const {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<std::uint64_t, std::string>> files;
  for (const auto& [key, node] : nodes_)
    if (!node.directory) files.emplace_back(node.order, key);
  std::sort(files.begin(), files.end());
  std::vector<std::string> names;
  for (auto& file : files) names.push_back(std::move(file.second));
  return names;
}

FileHandle MemoryFileSystem::Add(std::string key, bool writable) {
  FileHandle handle = next_handle_++;
  open_[handle] = {std::move(key), 0, writable, {}};
  return handle;
}

int MemoryFileSystem::OpenRead(std::string_view name, FileHandle& handle) {
  std::lock_guard lock(mutex_);
  handle = -1;
  std::string key = Canonical(name);
  if (key.empty()) return kIoFileNotFound;
  auto it = nodes_.find(key);
  if (key.size() == 3 || (it != nodes_.end() && it->second.directory)) return kIoAccessDenied;
  if (it == nodes_.end()) return MissingCode(key);
  handle = Add(std::move(key), false);
  return kIoOk;
}

int MemoryFileSystem::Store(std::string_view name, std::string_view bytes, std::string& key) {
  key = Canonical(name);
  if (key.empty()) return kIoPathNotFound;
  if (!DirectoryExists(ParentKey(key))) return kIoPathNotFound;
  auto it = nodes_.find(key);
  if (key.size() == 3 || (it != nodes_.end() && it->second.directory)) return kIoAccessDenied;
  if (it == nodes_.end()) {
    nodes_[key] = {false, next_order_++, std::string(bytes), next_change_++};
  } else {
    it->second.bytes.assign(bytes);
    it->second.changes = next_change_++;
  }
  return kIoOk;
}

int MemoryFileSystem::Create(std::string_view name, FileHandle& handle) {
  std::lock_guard lock(mutex_);
  handle = -1;
  std::string key;
  const int code = Store(name, {}, key);
  if (code != kIoOk) return code;
  handle = Add(std::move(key), true);
  return kIoOk;
}

int MemoryFileSystem::CreateReplacement(std::string_view name, FileHandle& handle, bool, std::string& host_path) {
  std::lock_guard lock(mutex_);
  handle = -1;
  host_path.clear();
  const std::string key = Canonical(name);
  if (key.empty() || !DirectoryExists(ParentKey(key))) return kIoPathNotFound;
  auto it = nodes_.find(key);
  if (key.size() == 3 || (it != nodes_.end() && it->second.directory)) return kIoAccessDenied;
  std::string temporary = ParentKey(key);
  if (temporary.size() > 3) temporary += '\\';
  // Appended piece by piece: GCC 12 at -O3 warns falsely of a literal put
  // in front of a string.
  temporary += '.';
  temporary += LastComponent(key);
  temporary += ".TALMO-";
  temporary += std::to_string(next_order_);
  nodes_[temporary] = {false, next_order_++, {}, next_change_++};
  handle = Add(std::move(temporary), true);
  open_[handle].replaces = key;
  return kIoOk;
}

int MemoryFileSystem::EndReplacement(FileHandle handle, bool keep, bool) {
  std::lock_guard lock(mutex_);
  auto open = open_.find(handle);
  if (open == open_.end()) return kIoInvalidHandle;
  const std::string temporary = open->second.key;
  const std::string target = open->second.replaces;
  open_.erase(open);
  auto made = nodes_.find(temporary);
  if (made == nodes_.end()) return keep ? kIoWriteError : kIoOk;  // removed while open
  if (keep && !target.empty()) {
    auto old = nodes_.find(target);
    if (old != nodes_.end() && old->second.directory) {
      nodes_.erase(made);
      return kIoAccessDenied;
    }
    Node node = std::move(made->second);
    node.changes = next_change_++;
    nodes_.erase(made);
    nodes_[target] = std::move(node);
    return kIoOk;
  }
  nodes_.erase(made);
  return kIoOk;
}

int MemoryFileSystem::ReplaceWhole(std::string_view name, std::string_view bytes) {
  std::lock_guard lock(mutex_);
  std::string key;
  return Store(name, bytes, key);
}

MemoryFileSystem::Node* MemoryFileSystem::NodeFor(FileHandle handle, OpenFile*& open) {
  auto it = open_.find(handle);
  if (it == open_.end()) return nullptr;
  open = &it->second;
  auto node = nodes_.find(open->key);
  return node == nodes_.end() || node->second.directory ? nullptr : &node->second;
}

int MemoryFileSystem::Read(FileHandle handle, char* buffer, std::size_t capacity, std::size_t& got) {
  std::lock_guard lock(mutex_);
  got = 0;
  OpenFile* open = nullptr;
  Node* node = NodeFor(handle, open);
  if (open == nullptr) return kIoInvalidHandle;
  if (node == nullptr) return kIoReadError;  // removed while open
  if (open->writable) return kIoAccessDenied;
  const std::string& bytes = node->bytes;
  if (open->position >= bytes.size()) return kIoOk;
  std::size_t n = std::min({capacity, read_chunk_, bytes.size() - open->position});
  if (fail_reads_past_ >= 0 && static_cast<std::int64_t>(open->position + n) > fail_reads_past_) return read_failure_;
  std::memcpy(buffer, bytes.data() + open->position, n);
  open->position += n;
  got = n;
  return kIoOk;
}

int MemoryFileSystem::Write(FileHandle handle, const char* data, std::size_t size) {
  std::lock_guard lock(mutex_);
  OpenFile* open = nullptr;
  Node* node = NodeFor(handle, open);
  if (open == nullptr) return kIoInvalidHandle;
  if (node == nullptr) return kIoWriteError;
  if (!open->writable) return kIoAccessDenied;
  std::string& bytes = node->bytes;
  // Writing past the end fills the gap with zeros, as a seek past the end does on disk.
  if (bytes.size() < open->position) bytes.resize(open->position, '\0');
  std::size_t overlap = std::min(size, bytes.size() - open->position);
  bytes.replace(open->position, overlap, data, overlap);
  bytes.append(data + overlap, size - overlap);
  node->changes = next_change_++;
  open->position += size;
  return kIoOk;
}

int MemoryFileSystem::Seek(FileHandle handle, std::int64_t offset) {
  std::lock_guard lock(mutex_);
  OpenFile* open = nullptr;
  NodeFor(handle, open);
  if (open == nullptr) return kIoInvalidHandle;
  if (offset < 0) return kIoReadError;
  open->position = static_cast<std::size_t>(offset);
  return kIoOk;
}

int MemoryFileSystem::Size(FileHandle handle, std::int64_t& size) {
  std::lock_guard lock(mutex_);
  OpenFile* open = nullptr;
  Node* node = NodeFor(handle, open);
  if (open == nullptr) return kIoInvalidHandle;
  if (node == nullptr || fail_size_) return kIoReadError;
  size = static_cast<std::int64_t>(node->bytes.size());
  return kIoOk;
}

int MemoryFileSystem::StampOf(FileHandle handle, FileStamp& stamp) {
  std::lock_guard lock(mutex_);
  stamp = {};
  OpenFile* open = nullptr;
  Node* node = NodeFor(handle, open);
  if (open == nullptr) return kIoInvalidHandle;
  if (node == nullptr || fail_size_) return kIoReadError;
  stamp.known = true;
  stamp.inode = node->order + 1;
  stamp.size = static_cast<std::int64_t>(node->bytes.size());
  stamp.modified = static_cast<std::int64_t>(node->changes);
  return kIoOk;
}

int MemoryFileSystem::Close(FileHandle handle) {
  std::lock_guard lock(mutex_);
  return open_.erase(handle) == 1 ? kIoOk : kIoInvalidHandle;
}

bool MemoryFileSystem::IsPlainFile(std::string_view name) {
  std::lock_guard lock(mutex_);
  return FindNode(name) != nullptr;
}

std::string MemoryFileSystem::FileIdentity(std::string_view name) {
  std::lock_guard lock(mutex_);
  std::string key = Canonical(name);
  if (key.empty()) return {};
  return key.size() == 3 || nodes_.contains(key) ? key : std::string();
}

std::vector<DirEntry> MemoryFileSystem::Search(std::string_view mask) {
  std::lock_guard lock(mutex_);
  std::vector<DirEntry> entries;
  if (mask.empty() || IsSeparator(mask.back()) || mask.back() == ':') return entries;
  std::string key = Canonical(mask);
  if (key.size() <= 3) return entries;
  std::string dir = ParentKey(key);
  std::string pattern(LastComponent(key));
  std::vector<std::pair<std::uint64_t, DirEntry>> found;
  for (const auto& [name, node] : nodes_) {
    if (name.size() <= 3 || ParentKey(name) != dir) continue;
    std::string_view own = LastComponent(name);
    if (!WildcardMatch(pattern, own)) continue;
    const bool unfit = !node.directory && !DosPathCanHold(own);
    DirEntry entry{std::string(own), !unfit && !node.directory};
    entry.directory = node.directory;
    entry.unfit_name = unfit;
    found.push_back({node.order, std::move(entry)});
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& f : found) entries.push_back(std::move(f.second));
  return entries;
}

}  // namespace talmo
