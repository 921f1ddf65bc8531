#include "platform/directory_listings.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "platform/host_names.h"
#include "platform/utf8.h"

namespace talmo {

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// One spelling per directory: "", "dir" and "dir/" are the same listing.
std::string DirectoryKey(std::string_view dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
  return dir.empty() ? std::string(".") : std::string(dir);
}

// Names are the same when their keys are (host_names.h); for the common
// ASCII name that is ASCII case folding, done without making the key.
std::size_t FoldedHash(std::string_view name) {
  constexpr std::size_t kStart = 14695981039346656037ull;  // FNV-1a
  std::size_t hash = kStart;
  for (char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      hash = kStart;
      for (char k : NameKey(name)) hash = (hash ^ static_cast<unsigned char>(k)) * 1099511628211ull;
      return hash;
    }
    hash = (hash ^ static_cast<unsigned char>(UpperAscii(c))) * 1099511628211ull;
  }
  return hash;
}

bool FoldedEqual(std::string_view a, const char* b) {
  const char* held = b;
  for (char c : a) {
    if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(*b) >= 0x80)
      return NameKey(a) == NameKey(held);
    if (*b == '\0' || UpperAscii(c) != UpperAscii(*b)) return false;
    ++b;
  }
  if (*b == '\0') return true;
  return !IsAscii(b) && NameKey(a) == NameKey(held);
}

// The first entry of `dir` equal to `name` ignoring case, read straight
// from the directory.
std::optional<std::string> ScanFor(const std::string& dir, std::string_view name) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return std::nullopt;
  std::string found;
  while (dirent* e = readdir(d)) {
    if (FoldedEqual(name, e->d_name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

}  // namespace

bool DirectoryListings::Stamp::operator==(const Stamp& other) const {
  return device == other.device && inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
         modified.tv_nsec == other.modified.tv_nsec;
}

const char* DirectoryListings::Listing::Find(std::string_view name) const {
  if (slots.empty()) return nullptr;
  const std::size_t mask = slots.size() - 1;
  for (std::size_t i = FoldedHash(name) & mask; slots[i] != 0; i = (i + 1) & mask) {
    const char* held = names.data() + (slots[i] - 1);
    if (FoldedEqual(name, held)) return held;
  }
  return nullptr;
}

bool DirectoryListings::Listing::Add(std::string_view name, std::size_t most) {
  if (Find(name) != nullptr) return true;
  if (count >= most) return false;
  // At most half full, so that probes stay short.
  if (2 * (count + 1) > slots.size()) {
    std::vector<std::uint32_t> old = std::move(slots);
    slots.assign(std::max<std::size_t>(64, 2 * old.size()), 0);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t slot : old) {
      if (slot == 0) continue;
      std::size_t i = FoldedHash(names.data() + (slot - 1)) & mask;
      while (slots[i] != 0) i = (i + 1) & mask;
      slots[i] = slot;
    }
  }
  const std::size_t mask = slots.size() - 1;
  std::size_t i = FoldedHash(name) & mask;
  while (slots[i] != 0) i = (i + 1) & mask;
  slots[i] = static_cast<std::uint32_t>(names.size() + 1);
  names.append(name);
  names.push_back('\0');
  ++count;
  return true;
}

bool DirectoryListings::StampOf(const std::string& dir, Stamp& stamp) {
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  stamp = {st.st_dev, st.st_ino, st.st_mtim};
  return true;
}

DirectoryListings::ReadResult DirectoryListings::Read(const std::string& dir, Listing& listing) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return ReadResult::kUnreadable;
  // The stamp is taken before the entries are read, so a change made while
  // they are read shows as a change at the next lookup.
  struct stat st {};
  if (fstat(dirfd(d), &st) == 0) listing.stamp = {st.st_dev, st.st_ino, st.st_mtim};
  bool kept = true;
  while (kept) {
    dirent* e = readdir(d);
    if (e == nullptr) break;
    kept = listing.Add(e->d_name, most_names_kept_);
  }
  closedir(d);
  ++listings_made_;
  return kept ? ReadResult::kRead : ReadResult::kTooLarge;
}

std::optional<std::string> DirectoryListings::FindInOtherCase(const std::string& dir, const std::string& name) {
  const std::string key = DirectoryKey(dir);
  Stamp now;
  if (!StampOf(key, now)) {
    listings_.erase(key);
    return std::nullopt;
  }
  auto known = listings_.find(key);
  if (known == listings_.end() || !(known->second.stamp == now)) {
    if (known != listings_.end()) listings_.erase(known);
    Listing listing;
    switch (Read(key, listing)) {
      case ReadResult::kUnreadable: return std::nullopt;
      case ReadResult::kTooLarge: return ScanFor(key, name);
      case ReadResult::kRead: known = listings_.emplace(key, std::move(listing)).first; break;
    }
  }
  const char* found = known->second.Find(name);
  return found == nullptr ? std::string() : std::string(found);
}

void DirectoryListings::NoteCreated(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string dir =
      DirectoryKey(slash == std::string::npos ? std::string_view() : std::string_view(path).substr(0, slash + 1));
  auto known = listings_.find(dir);
  if (known == listings_.end()) return;
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  const char* held = known->second.Find(name);
  Stamp now;
  if (!StampOf(dir, now) || (!(held != nullptr && name == held) && !known->second.Add(name, most_names_kept_))) {
    listings_.erase(known);
    return;
  }
  known->second.stamp = now;
}

}  // namespace talmo
