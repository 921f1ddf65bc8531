#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cell_screen.h"
#include "platform/file_system.h"
#include "platform/key_source.h"
#include "ui/palette.h"
#include "ui/window.h"

// Choosing a file by browsing: a pick list of the files of one directory
// that match a pattern, with every subdirectory (whatever the pattern) and
// ".." to go up. Entering a subdirectory lists it with the same pattern.
// A directory that cannot be found is told in a small message box.
namespace talmo {

class DirectoryList {
 public:
  // Columns 5 to 75, rows 5 to 20.
  static constexpr Rect kInterior{5, 5, 20, 75};

  DirectoryList(CellScreen& screen, KeySource& keys, const Palette& palette, FileSystem& files);

  // Centred on the top edge, as given.
  void SetHeader(std::string header) { header_ = std::move(header); }

  // Lists the directory part of `mask` (a DOS name such as "C:\GEN\*.GED")
  // for its pattern. True, with the chosen file's full name (the directory
  // as the mask gives it, then the file's name) in `chosen`, when a file is
  // picked; false after Esc or when the directory cannot be found. The
  // screen is restored either way.
  bool Choose(std::string_view mask, std::string& chosen);

  struct Entry {
    std::string name;
    bool directory = false;
    bool parent = false;  // ".."
  };
  // What the list shows for `directory` (ending in a separator or a drive,
  // or empty for the current directory): ".." unless it is a root, the
  // subdirectories, then the matching files, each group by name regardless
  // of case.
  std::vector<Entry> Read(const std::string& directory, const std::string& pattern);

 private:
  bool Exists(const std::string& directory);

  CellScreen& screen_;
  KeySource& keys_;
  const Palette& palette_;
  FileSystem& files_;
  std::string header_;
  std::string footer_;
};

// The text a list entry is shown as: a directory ends in "\".
std::string EntryText(const DirectoryList::Entry& entry);

}  // namespace talmo
