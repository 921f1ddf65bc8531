#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "input/utf16_decoder.h"
#include "platform/file_system.h"

// Where every reader of an input file gets its bytes: an 8-bit file's
// bytes as they are, a UTF-16 one's text in UTF-8 (utf16_decoder.h tells
// which from its first bytes). So the line cutter, both ways of walking a
// file and every output see a UTF-16 file as its UTF-8 copy. An 8-bit file
// is read straight into the reader's buffer; a UTF-16 file is read in raw
// blocks and decoded into it.
namespace talmo {

class TranscodingReader {
 public:
  // For a file just opened, or moved back to its start.
  void Reset();
  // Up to `capacity` bytes of the file's text; `got` is 0 only at its end.
  // The first read tells the encoding. Answers an I/O result code.
  int Read(FileSystem& fs, FileHandle handle, char* into, std::size_t capacity, std::size_t& got);
  // The file is UTF-16, read as UTF-8; known after the first read.
  bool FromUtf16() const { return decoder_.has_value(); }

 private:
  // A read with less room than this is given text decoded into held_.
  static constexpr std::size_t kHeldRoom = 256;

  // Reads the file's first bytes and tells its encoding: an 8-bit file's
  // are handed out (`got`), a UTF-16 file's kept as its first raw block.
  int Start(FileSystem& fs, FileHandle handle, char* into, std::size_t capacity, std::size_t& got);
  // Decodes the UTF-16 file's next text into the `room` bytes at `to`
  // (Utf16Decoder::kMinRoom at least), reading a raw block when none is
  // left: `made` is 0 only at the text's end.
  int DecodeText(FileSystem& fs, FileHandle handle, char* to, std::size_t room, std::size_t& made);
  std::size_t Held() const { return held_end_ - held_pos_; }

  bool started_ = false;
  bool ended_ = false;  // the file's physical end was read
  std::optional<Utf16Decoder> decoder_;
  // A UTF-16 file's bytes as read, the ones from raw_pos_ on not yet decoded.
  std::unique_ptr<char[]> raw_;
  std::size_t raw_pos_ = 0;
  std::size_t raw_end_ = 0;
  // Text not yet handed out, for reads too small to decode into (for an
  // 8-bit file, its first bytes when the first read had room for one).
  char held_[kHeldRoom];
  std::size_t held_pos_ = 0;
  std::size_t held_end_ = 0;
};

}  // namespace talmo
