#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The case-insensitive half of a name lookup: which entry of a directory
// has a given name in another case. Listing the directory for every new
// output file would make a run over n files cost n^2, so each directory is
// listed once and the listing kept while the directory is unchanged: its
// modification time and identity are looked at on every lookup (one stat),
// and the files this program creates there are added as it makes them.
//
// A change by another program moves the directory's modification time, so
// the next lookup lists it again. Only a change made within the same tick
// of the file system's clock as this program's last look, or while an
// output was being made there (its file is linked or renamed in at the
// end, and the listing takes the directory's time then), goes unseen; a
// name made in another case then is not reused, and the file is made under
// the name as given beside it. Nothing is ever overwritten on the strength
// of the cache: an exact name is always looked up on the disk itself. A
// directory too large to keep is read for every lookup, as without the
// cache.
namespace talmo {

class DirectoryListings {
 public:
  // A directory of more entries than `most_names_kept` is read again for
  // every lookup, so that no directory takes more than about 2 MB here.
  explicit DirectoryListings(std::size_t most_names_kept = 1 << 16) : most_names_kept_(most_names_kept) {}

  // The entry of `dir` whose name equals `name` ignoring case, as the
  // program sees names (NameKey, host_names.h: é and É alike, and a
  // stand-in for a character code page 437 lacks), the first such in the
  // directory's order; empty when there is none;
  // nullopt when `dir` is no directory that can be listed.
  std::optional<std::string> FindInOtherCase(const std::string& dir, const std::string& name);

  // This program has just made `path` (or renamed a file of its own over
  // it); a listing of its directory learns the name and the directory's
  // new modification time, so the create costs no new listing. A directory
  // not listed yet is left so.
  void NoteCreated(const std::string& path);

  // How many times a directory was read (for tests).
  int ListingsMade() const { return listings_made_; }

 private:
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    bool operator==(const Stamp& other) const;
  };
  // A directory's names, each ended by '\0', in one block, and a hash
  // table over them that ignores case: about 20 bytes a name. Of
  // names that differ only in case the first one added is kept.
  struct Listing {
    Stamp stamp;
    std::string names;
    std::vector<std::uint32_t> slots;  // 1 + where a name starts in `names`; 0 is free
    std::size_t count = 0;

    // The name held that equals `name` ignoring case, or null.
    const char* Find(std::string_view name) const;
    // False when that would make more than `most` names.
    bool Add(std::string_view name, std::size_t most);
  };

  enum class ReadResult { kRead, kUnreadable, kTooLarge };

  static bool StampOf(const std::string& dir, Stamp& stamp);
  // Reads the names of `dir` into `listing`, with its stamp.
  ReadResult Read(const std::string& dir, Listing& listing);

  std::size_t most_names_kept_;
  std::unordered_map<std::string, Listing> listings_;
  int listings_made_ = 0;
};

}  // namespace talmo
