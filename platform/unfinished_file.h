#pragma once

#include <functional>
#include <string>
#include <string_view>

// A file that a library writes by its own name for an output held in
// memory (the tests', a fuzzer's): made in the temporary directory and read
// back into the output. A signal removes it (signal_guard.h), and so does
// the destructor. An output on this machine needs none: the library writes
// the file the output channel makes to take the output's place
// (output/output_channel.h).
namespace talmo {

class UnfinishedFile {
 public:
  UnfinishedFile() = default;
  ~UnfinishedFile() { Remove(); }
  UnfinishedFile(const UnfinishedFile&) = delete;
  UnfinishedFile& operator=(const UnfinishedFile&) = delete;

  // Makes the file, empty, in $TMPDIR (else /tmp). Answers an I/O result
  // code.
  int Create();
  // Where the file is; empty before Create and after it is gone.
  const std::string& Path() const { return path_; }

  // Hands the file's bytes to `take` piece by piece, then removes it.
  // Answers an I/O result code.
  int ReadBack(const std::function<void(std::string_view)>& take);
  // Removes the file, if there is one.
  void Remove();

 private:
  std::string path_;
};

}  // namespace talmo
