#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "input/line_cutter.h"
#include "input/transcoding_reader.h"
#include "platform/file_system.h"
#include "platform/io_check.h"

// The input file of a conversion, read as lines cut as line_cutter.h says.
// Reading past the end gives empty lines. The file is read in large
// blocks, so a line costs no system call. A UTF-16 file is read as its
// UTF-8 copy (transcoding_reader.h): lines, counts and raw reads alike.
namespace talmo {

class InputChannel {
 public:
  explicit InputChannel(FileSystem& fs);
  ~InputChannel();
  InputChannel(const InputChannel&) = delete;
  InputChannel& operator=(const InputChannel&) = delete;

  // Opens the file and takes its size; answers an I/O result code.
  int Open(std::string_view name);
  int Close();
  // Starts again at the first line with fresh counts, as a new Open would,
  // without opening the file again: from the bytes still in the buffer when
  // it holds the file from its start, else by moving back to the start.
  // Answers an I/O result code.
  int Restart();
  // What the file system said of the file when it was opened.
  const FileStamp& Stamp() const { return stamp_; }
  // What the file system says of the open file now; answers an I/O result code.
  int StampNow(FileStamp& stamp) { return fs_.StampOf(handle_, stamp); }
  bool IsOpen() const { return handle_ >= 0; }
  // The file as last opened, for naming it when an operation on it fails.
  IoSubject Subject(std::string_view operation) { return {operation, name_, &fs_}; }

  // Bytes that can be read on from any character of a line and from its
  // end: a block has kLineEndScanBytes of room after its end (the scan's),
  // and the copy of a careful line this much.
  static constexpr std::size_t kReadableAfterLine = 32;

  // The next line, counted (LinesRead, and two bytes for its line end in
  // BytesRead). The text stays valid until the next read.
  [[gnu::always_inline]] std::string_view NextLine() {
    std::string_view line = ReadLine();
    ++lines_read_;
    text_read_ += static_cast<std::int64_t>(line.size());
    return line;
  }
  // The next line, not counted.
  std::string_view QuietLine() { return ReadLine(); }
  // True when nothing is left before the physical end or a character 26.
  bool AtEnd() { return Available() == 0 && NothingLeft(); }

  // The file's bytes (a UTF-16 file's in UTF-8), none from a character 26
  // on, for a reader that cuts the lines itself (chunk_reader.h); only
  // while no line has been read (since the open or a restart). Answers an
  // I/O result code.
  int ReadRaw(char* into, std::size_t capacity, std::size_t& got);
  // True once a raw read gave nothing, or met a character 26.
  bool RawEnded() const { return raw_ended_; }
  // The file is UTF-16, read as UTF-8; known once its first line was read.
  bool FromUtf16() const { return reader_.FromUtf16(); }

  // How the lines longer than kMaxText are cut from here on (line_cutter.h),
  // the count of them kept: at kMaxText bytes, or at the last whole
  // character of `set` when `whole_characters`. Open sets kMaxText bytes.
  void CutLongLines(bool whole_characters, CharacterSet set) {
    cut_.SetLongLines({whole_characters, set, cut_.LinesCut()});
  }
  const LongLineCut& LongLines() const { return cut_.LongLines(); }

  std::int64_t LinesRead() const { return lines_read_; }
  // The lines read that were longer than kMaxText characters, quiet ones
  // included.
  std::int64_t LinesCut() const { return cut_.LinesCut(); }
  std::int64_t BytesRead() const { return text_read_ + 2 * lines_read_; }
  // The file's size; for a UTF-16 file, half of it once that is known: the
  // measure BytesRead is taken against, and the text of an extract, tags and
  // numbers, is mostly ASCII.
  std::int64_t InputSize() const { return reader_.FromUtf16() && input_size_ > 1 ? input_size_ / 2 : input_size_; }

 private:
  // A line whose line end is in the block with two more bytes after its
  // first byte is handed out where it lies: the byte after it (its pair or
  // not) can be looked at, and one byte is still left after the line end, so
  // the end test (AtEnd) never refills the block under the caller's text.
  // Everything else goes the careful way: those are the cutter's usable
  // line ends, so the common line costs no test of the block's end.
  [[gnu::always_inline]] std::string_view ReadLine() {
    return cut_.Cut(
        buffer_.get(), [this] { return UsableEnd(); }, [this](std::size_t) { return CarefulLine(); });
  }
  // Taken when the cutter is aimed, after the only changes of the block's
  // end: the scan past a line's 64 bytes reads it as it is.
  std::size_t UsableEnd() const { return usable_end_; }
  // One line cut through the buffer, copied out; used near the end of a
  // block, where the block may be refilled before the caller is done with
  // the text.
  std::string_view CarefulLine();
  // The end test once the block is used up: reads on to find out.
  bool NothingLeft();
  // Aims the cutter at its line start again after the block has changed.
  void Rescan();
  // Makes at least `wanted` bytes available unless the file ends first;
  // answers an I/O result code.
  int Fill(std::size_t wanted);
  std::size_t Available() const { return end_ - cut_.Pos(); }
  // Reads up to `room` bytes of the file into `into`; a character 26 ends
  // the file, and nothing after it is ever read.
  int ReadFile(char* into, std::size_t room, std::size_t& got);

  FileSystem& fs_;
  FileHandle handle_ = -1;
  std::string name_;
  TranscodingReader reader_;
  std::unique_ptr<char[]> buffer_;
  LineCutter cut_;
  std::size_t end_ = 0;
  std::size_t usable_end_ = 0;  // two bytes before end_: see ReadLine
  bool file_ended_ = false;     // physical end reached, or a character 26 seen
  bool raw_ended_ = false;
  bool first_read_ = true;  // the next read is the file's first
  // The buffer holds the file's bytes from its start, as read: nothing was
  // moved out of it and no character 26 cut it short.
  bool holds_start_ = true;
  FileStamp stamp_;
  // A careful line's copy, with room after it as the block has (ReadLine).
  char line_[kMaxText + kReadableAfterLine] = {};
  std::int64_t lines_read_ = 0;
  std::int64_t text_read_ = 0;  // the lines' characters: BytesRead adds their line ends
  std::int64_t input_size_ = 1;
};

}  // namespace talmo
