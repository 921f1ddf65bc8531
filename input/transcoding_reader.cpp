/*
 * Gives out a file's text through one call, 8-bit bytes unchanged and UTF-16 turned into UTF-8.
 * The first Read runs Start, which settles the choice by making decoder_ or leaving it empty.
 * Later reads go straight to the file, decode into the caller's buffer, or pass through held_ when
 * the room is small. This state lasts between calls, so Reset must come before another file is
 * read.
 */
#include "input/transcoding_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/io_result.h"

namespace talmo {

namespace {
// A UTF-16 file is read in blocks of this size.
constexpr std::size_t kRawBlock = 128 * 1024;
}  // namespace

void TranscodingReader::Reset() {
  started_ = ended_ = false;
  decoder_.reset();
  raw_pos_ = raw_end_ = 0;
  held_pos_ = held_end_ = 0;
}

int TranscodingReader::Read(FileSystem& fs, FileHandle handle, char* into, std::size_t capacity, std::size_t& got) {
  got = 0;
  if (capacity == 0) return kIoOk;
  if (!started_) {
    const int code = Start(fs, handle, into, capacity, got);
    if (code != kIoOk || got > 0) return code;
  }
  if (Held() == 0) {
    // An 8-bit file once its first bytes are handed out: straight from the file.
    if (!decoder_) return ended_ ? kIoOk : fs.Read(handle, into, capacity, got);
    if (capacity >= kHeldRoom) return DecodeText(fs, handle, into, capacity, got);
    held_pos_ = 0;
    // DecodeText sets held_end_ to 0 before it can fail, so after an error Held() is 0 and no old
    // text is given out.
    const int code = DecodeText(fs, handle, held_, kHeldRoom, held_end_);
    if (code != kIoOk) return code;
  }
  got = std::min(capacity, Held());
  std::memcpy(into, held_ + held_pos_, got);
  held_pos_ += got;
  return kIoOk;
}

int TranscodingReader::Start(FileSystem& fs, FileHandle handle, char* into, std::size_t capacity, std::size_t& got) {
  started_ = true;
  // The encoding is told from two bytes, however few the file system hands over at once.
  char* const first = capacity >= 2 ? into : held_;
  // The cap at kRawBlock lets a UTF-16 start fit into raw_ below.
  const std::size_t size = capacity >= 2 ? std::min(capacity, kRawBlock) : kHeldRoom;
  std::size_t have = 0;
  while (have < 2) {
    std::size_t part = 0;
    const int code = fs.Read(handle, first + have, size - have, part);
    if (code != kIoOk) return code;
    if (part == 0) {
      ended_ = true;
      break;
    }
    have += part;
  }
  const EncodingStart start = EncodingOfStart({first, have});
  if (start.encoding == TextEncoding::kBytes) {
    if (first == into) {
      got = have;
    } else {
      held_pos_ = 0;
      held_end_ = have;
    }
    return kIoOk;
  }
  decoder_.emplace(start.encoding == TextEncoding::kUtf16Be);
  if (!raw_) raw_ = std::make_unique<char[]>(kRawBlock);
  // The raw bytes may lie in the caller's buffer, which the decoded text will write over, so they
  // are copied out first.
  std::memcpy(raw_.get(), first, have);
  raw_pos_ = start.mark_bytes;
  raw_end_ = have;
  return kIoOk;
}

int TranscodingReader::DecodeText(FileSystem& fs, FileHandle handle, char* to, std::size_t room, std::size_t& made) {
  made = 0;
  for (;;) {
    if (raw_pos_ < raw_end_) {
      const Utf16Decoder::Step step = decoder_->Decode(raw_.get() + raw_pos_, raw_end_ - raw_pos_, to, room);
      raw_pos_ += step.taken;
      made = step.made;
      if (made > 0) return kIoOk;
      continue;  // only the mark, or half a unit, so far
    }
    if (ended_) {
      // Finish clears what it writes out, so a further call makes 0 bytes, which tells the reader
      // that the text has ended.
      made = decoder_->Finish(to);
      return kIoOk;
    }
    std::size_t got = 0;
    const int code = fs.Read(handle, raw_.get(), kRawBlock, got);
    if (code != kIoOk) return code;
    ended_ = got == 0;
    raw_pos_ = 0;
    raw_end_ = got;
  }
}

}  // namespace talmo
