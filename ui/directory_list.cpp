#include "ui/directory_list.h"

#include <algorithm>

#include "platform/code_page_437.h"
#include "ui/first_letter_search.h"
#include "ui/message_box.h"
#include "ui/pick_list.h"

namespace talmo {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Where the directory part of a DOS name ends: after its last separator or
// its drive.
std::size_t DirectoryLength(std::string_view name) {
  std::size_t end = name.find_last_of("\\/");
  if (end != std::string_view::npos) return end + 1;
  if (name.size() >= 2 && name[1] == ':') return 2;
  return 0;
}

// A drive's root, the root, or the current directory: nothing above it to show.
bool IsTop(std::string_view directory) {
  if (directory.size() >= 2 && directory[1] == ':') directory.remove_prefix(2);
  return std::all_of(directory.begin(), directory.end(), IsSeparator);
}

// The last component of a directory that ends in a separator.
std::string_view LastComponent(std::string_view directory) {
  std::string_view inner = directory.substr(0, directory.size() - 1);
  return inner.substr(DirectoryLength(inner));
}

std::string Parent(const std::string& directory) {
  // A path made of ".." goes further up by adding one more.
  if (LastComponent(directory) == "..") return directory + "..\\";
  return directory.substr(0, DirectoryLength(std::string_view(directory).substr(0, directory.size() - 1)));
}

std::string Child(std::string directory, const std::string& name) {
  if (!directory.empty() && directory.back() == ':') directory += '\\';
  return directory + name + '\\';
}

std::string Upper(std::string_view text) {
  std::string upper;
  for (char c : text) upper += static_cast<char>(UpperCase437(static_cast<std::uint8_t>(c)));
  return upper;
}

}  // namespace

std::string EntryText(const DirectoryList::Entry& entry) {
  return entry.directory || entry.parent ? entry.name + '\\' : entry.name;
}

DirectoryList::DirectoryList(CellScreen& screen, KeySource& keys, const Palette& palette, FileSystem& files)
    : screen_(screen), keys_(keys), palette_(palette), files_(files) {}

bool DirectoryList::Exists(const std::string& directory) {
  std::string name = directory.empty() ? "." : directory;
  return !files_.FileIdentity(name).empty() && !files_.IsPlainFile(name);
}

std::vector<DirectoryList::Entry> DirectoryList::Read(const std::string& directory, const std::string& pattern) {
  std::vector<Entry> directories, plain;
  for (DirEntry& e : files_.Search(directory + "*.*"))
    if (e.directory && e.name != "." && e.name != "..") directories.push_back({std::move(e.name), true, false});
  for (DirEntry& e : files_.Search(directory + pattern))
    if (e.plain_file) plain.push_back({std::move(e.name), false, false});
  auto by_name = [](const Entry& a, const Entry& b) {
    std::string ua = Upper(a.name), ub = Upper(b.name);
    return ua != ub ? ua < ub : a.name < b.name;
  };
  std::sort(directories.begin(), directories.end(), by_name);
  std::sort(plain.begin(), plain.end(), by_name);

  std::vector<Entry> entries;
  if (!IsTop(directory)) entries.push_back({"..", false, true});
  entries.insert(entries.end(), std::make_move_iterator(directories.begin()),
                 std::make_move_iterator(directories.end()));
  entries.insert(entries.end(), std::make_move_iterator(plain.begin()), std::make_move_iterator(plain.end()));
  return entries;
}

bool DirectoryList::Choose(std::string_view mask, std::string& chosen) {
  std::size_t split = DirectoryLength(mask);
  std::string directory(mask.substr(0, split));
  std::string pattern(mask.substr(split));
  if (pattern.empty()) pattern = "*.*";
  if (!Exists(directory)) {
    ShowMessage(screen_, keys_, palette_, "Path not found: " + (directory.empty() ? std::string(mask) : directory));
    return false;
  }

  std::vector<Entry> entries;
  PickList list(screen_, palette_, kInterior, 0,
                [&entries](int i) { return EntryText(entries[static_cast<std::size_t>(i)]); });
  list.Window().SetHeader(header_);
  // A typed letter moves to the next entry that begins with it.
  list.SetLetterHook([&entries](std::uint8_t ch, int highlighted) -> std::optional<LetterAnswer> {
    int count = static_cast<int>(entries.size());
    if (count == 0) return std::nullopt;
    std::optional<int> found = FindByFirstLetter(
        count, [&entries](int i) { return entries[static_cast<std::size_t>(i)].name; }, ch, (highlighted + 1) % count);
    if (!found) return std::nullopt;
    return LetterAnswer{*found, false};
  });

  for (;;) {
    entries = Read(directory, pattern);
    // The footer names the directory shown; the window holds a view of it.
    list.Erase();
    footer_ = directory.empty() ? std::string() : " " + directory + " ";
    list.Window().SetFooter(footer_);
    list.Reset(static_cast<int>(entries.size()));
    list.Show();
    PickResult picked = list.Run(keys_);
    if (picked.closed_by == PickClose::kEscape || picked.index < 0) break;
    const Entry& entry = entries[static_cast<std::size_t>(picked.index)];
    if (!entry.directory && !entry.parent) {
      chosen = directory + entry.name;
      list.Erase();
      return true;
    }
    std::string next = entry.parent ? Parent(directory) : Child(directory, entry.name);
    if (Exists(next)) {
      directory = std::move(next);
    } else {
      ShowMessage(screen_, keys_, palette_, "Path not found: " + next);
    }
  }
  list.Erase();
  return false;
}

}  // namespace talmo
