#pragma once

#include <functional>
#include <string>
#include <string_view>

// A file that a library writes by its own name and that takes the place of
// an output only once it is whole. Beside a host output it is made under a
// hidden name in the same directory, so that its last step is one rename
// over the output; for an output in memory it is made in the temporary
// directory and read back. Until then the output is left as it is. A
// signal removes it (signal_guard.h), and so does the destructor of one
// that never took its place.
namespace talmo {

class UnfinishedFile {
 public:
  UnfinishedFile() = default;
  ~UnfinishedFile() { Remove(); }
  UnfinishedFile(const UnfinishedFile&) = delete;
  UnfinishedFile& operator=(const UnfinishedFile&) = delete;

  // Makes the file, empty: beside `output` (the host path of an existing
  // file, followed where it is a link), with that file's owner and
  // permissions; or, for an empty `output`, in $TMPDIR (else /tmp). Answers
  // an I/O result code.
  int Create(std::string_view output);
  // Where the file is; empty before Create and after it is gone.
  const std::string& Path() const { return path_; }

  // Puts the file on the disk and renames it over the output. Answers an
  // I/O result code; on failure the file is removed and the output left.
  int TakeOutputsPlace();
  // Hands the file's bytes to `take` piece by piece, then removes it.
  // Answers an I/O result code.
  int ReadBack(const std::function<void(std::string_view)>& take);
  // Removes the file, if there is one.
  void Remove();

 private:
  std::string path_;
  std::string output_;  // the file it replaces; empty for one read back
};

}  // namespace talmo
