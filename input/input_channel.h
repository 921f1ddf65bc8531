#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/file_system.h"

// The input file of a conversion, read as lines. A line ends at CR, and an
// LF right after the CR belongs to the line end (any other LF is an ordinary
// character). Character 26 ends the file. A line yields at most 255
// characters; the rest of a longer line, up to its line end, is skipped.
// Reading past the end gives empty lines. The file is read in large blocks,
// so a line costs no system call.
namespace talmo {

struct ProgressDisplay;

class InputChannel {
 public:
  explicit InputChannel(FileSystem& fs);
  ~InputChannel();
  InputChannel(const InputChannel&) = delete;
  InputChannel& operator=(const InputChannel&) = delete;

  // Opens the file and takes its size; answers an I/O result code.
  int Open(std::string_view name);
  int Close();
  bool IsOpen() const { return handle_ >= 0; }

  // The next line, counted and shown in the progress display. The text stays
  // valid until the next read.
  std::string_view NextLine();
  // The next line, neither counted nor shown.
  std::string_view QuietLine();
  // True when nothing is left before the physical end or a character 26.
  bool AtEnd();

  void SetDisplay(ProgressDisplay* display) { display_ = display; }

  std::int64_t LinesRead() const { return lines_read_; }
  std::int64_t BytesRead() const { return bytes_read_; }
  std::int64_t InputSize() const { return input_size_; }

 private:
  std::string_view ReadLine();
  // Makes at least `wanted` bytes available unless the file ends first;
  // answers an I/O result code.
  int Fill(std::size_t wanted);
  std::size_t Available() const { return end_ - pos_; }

  FileSystem& fs_;
  FileHandle handle_ = -1;
  ProgressDisplay* display_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool file_ended_ = false;  // physical end reached, or a character 26 seen
  char line_[256];
  std::int64_t lines_read_ = 0;
  std::int64_t bytes_read_ = 0;
  std::int64_t input_size_ = 1;
};

}  // namespace talmo
