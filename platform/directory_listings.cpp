#include "platform/directory_listings.h"

#include <dirent.h>
#include <sys/stat.h>

#include <functional>

namespace talmo {

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// One spelling per directory: "", "dir" and "dir/" are the same listing.
std::string DirectoryKey(std::string_view dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
  return dir.empty() ? std::string(".") : std::string(dir);
}

}  // namespace

bool DirectoryListings::Stamp::operator==(const Stamp& other) const {
  return device == other.device && inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
         modified.tv_nsec == other.modified.tv_nsec;
}

std::size_t DirectoryListings::FoldedHash::operator()(const std::string& name) const {
  std::string folded = name;
  for (char& c : folded) c = UpperAscii(c);
  return std::hash<std::string>()(folded);
}

bool DirectoryListings::FoldedEqual::operator()(const std::string& a, const std::string& b) const {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

bool DirectoryListings::StampOf(const std::string& dir, Stamp& stamp) {
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  stamp = {st.st_dev, st.st_ino, st.st_mtim};
  return true;
}

const DirectoryListings::Listing* DirectoryListings::Current(const std::string& dir) {
  Stamp now;
  if (!StampOf(dir, now)) {
    listings_.erase(dir);
    return nullptr;
  }
  auto known = listings_.find(dir);
  if (known != listings_.end() && known->second.stamp == now) return &known->second;

  DIR* d = opendir(dir.c_str());
  if (d == nullptr) {
    listings_.erase(dir);
    return nullptr;
  }
  // The stamp is taken before the entries are read, so a change made while
  // they are read shows as a change at the next lookup.
  Listing listing;
  struct stat st {};
  if (fstat(dirfd(d), &st) == 0) listing.stamp = {st.st_dev, st.st_ino, st.st_mtim};
  while (dirent* e = readdir(d)) listing.names.insert(e->d_name);
  closedir(d);
  ++listings_made_;
  return &(listings_[dir] = std::move(listing));
}

std::optional<std::string> DirectoryListings::FindInOtherCase(const std::string& dir, const std::string& name) {
  const Listing* listing = Current(DirectoryKey(dir));
  if (listing == nullptr) return std::nullopt;
  auto found = listing->names.find(name);
  return found == listing->names.end() ? std::string() : *found;
}

void DirectoryListings::NoteCreated(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string dir = DirectoryKey(slash == std::string::npos ? std::string_view() : std::string_view(path).substr(0, slash + 1));
  auto known = listings_.find(dir);
  if (known == listings_.end()) return;
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  auto held = known->second.names.find(name);
  if (held != known->second.names.end() && *held == name) return;
  Stamp now;
  if (!StampOf(dir, now)) {
    listings_.erase(known);
    return;
  }
  known->second.names.insert(name);
  known->second.stamp = now;
}

}  // namespace talmo
