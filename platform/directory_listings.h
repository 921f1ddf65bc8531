#pragma once

#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

// The case-insensitive half of a name lookup: which entry of a directory
// has a given name in another case. Listing the directory for every new
// output file would make a run over n files cost n^2, so each directory is
// listed once and the listing kept while the directory is unchanged: its
// modification time and identity are looked at on every lookup (one stat),
// and the files this program creates there are added as it makes them.
//
// A change by another program moves the directory's modification time, so
// the next lookup lists it again. Only a change made within the same tick
// of the file system's clock as this program's last look goes unseen; a
// name made in another case then is not reused, and the file is made under
// the name as given beside it. Nothing is ever overwritten on the strength
// of the cache: an exact name is always looked up on the disk itself.
namespace talmo {

class DirectoryListings {
 public:
  // The entry of `dir` whose name equals `name` ignoring ASCII case (the
  // first such in the directory's order), or empty when there is none;
  // nullopt when `dir` is no directory that can be listed.
  std::optional<std::string> FindInOtherCase(const std::string& dir, const std::string& name);

  // This program has just made `path`; a listing of its directory learns
  // the name and the directory's new modification time, so the create
  // costs no new listing. A directory not listed yet is left so, and so is
  // one that holds the name already (opening a file that exists changes
  // nothing in its directory).
  void NoteCreated(const std::string& path);

  // How many times a directory was read (for tests).
  int listings_made() const { return listings_made_; }

 private:
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    bool operator==(const Stamp& other) const;
  };
  // Names hashed and compared ignoring ASCII case; the first one inserted
  // of a set of names that differ only in case is the one kept.
  struct FoldedHash {
    std::size_t operator()(const std::string& name) const;
  };
  struct FoldedEqual {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  struct Listing {
    Stamp stamp;
    std::unordered_set<std::string, FoldedHash, FoldedEqual> names;
  };

  static bool StampOf(const std::string& dir, Stamp& stamp);
  // The listing of `dir` as it is now, read again when it changed; null
  // when it cannot be read.
  const Listing* Current(const std::string& dir);

  std::unordered_map<std::string, Listing> listings_;
  int listings_made_ = 0;
};

}  // namespace talmo
