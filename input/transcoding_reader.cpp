#include "input/transcoding_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/io_result.h"

namespace talmo {

namespace {
// A UTF-16 file is read in blocks of up to this size; its text in UTF-8 is
// at most half as large again.
constexpr std::size_t kRawBlock = 128 * 1024;
// A read with room for the text of a quarter block is decoded straight into
// it; a smaller one is given text decoded from a whole block and held, so
// that a reader filling a buffer to its end costs few system calls.
constexpr std::size_t kRoomToDecodeInto = Utf16Decoder::MaxOutput(kRawBlock / 4);
}  // namespace

void TranscodingReader::Reset() {
  started_ = ended_ = false;
  decoder_.reset();
  held_pos_ = held_end_ = 0;
}

void TranscodingReader::Grow(std::size_t raw_bytes) {
  if (raw_capacity_ >= raw_bytes) return;
  raw_ = std::make_unique<char[]>(raw_bytes);
  held_ = std::make_unique<char[]>(Utf16Decoder::MaxOutput(raw_bytes));
  raw_capacity_ = raw_bytes;
}

int TranscodingReader::Read(FileSystem& fs, FileHandle handle, char* into, std::size_t capacity, std::size_t& got) {
  got = 0;
  if (capacity == 0) return kIoOk;
  if (Held() == 0) {
    int code = kIoOk;
    if (!started_) {
      code = Start(fs, handle, capacity);
    } else if (!decoder_) {
      // An 8-bit file once its first bytes are handed out: straight from the file.
      return ended_ ? kIoOk : fs.Read(handle, into, capacity, got);
    } else if (ended_) {
      return kIoOk;
    } else {
      Grow(kRawBlock);  // nothing is held
      if (capacity >= kRoomToDecodeInto) return DecodeInto(fs, handle, into, capacity, got);
      held_pos_ = 0;
      code = DecodeInto(fs, handle, held_.get(), Utf16Decoder::MaxOutput(kRawBlock), held_end_);
    }
    if (code != kIoOk) return code;
  }
  got = std::min(capacity, Held());
  std::memcpy(into, held_.get() + held_pos_, got);
  held_pos_ += got;
  return kIoOk;
}

int TranscodingReader::Start(FileSystem& fs, FileHandle handle, std::size_t capacity) {
  started_ = true;
  const std::size_t size = std::clamp<std::size_t>(capacity, 2, kRawBlock);
  Grow(size);
  // The encoding is told from two bytes, however few the file system hands over at once.
  std::size_t have = 0;
  while (have < 2) {
    std::size_t got = 0;
    const int code = fs.Read(handle, raw_.get() + have, size - have, got);
    if (code != kIoOk) return code;
    if (got == 0) {
      ended_ = true;
      break;
    }
    have += got;
  }
  const EncodingStart start = EncodingOfStart({raw_.get(), have});
  held_pos_ = 0;
  if (start.encoding == TextEncoding::kBytes) {
    std::memcpy(held_.get(), raw_.get(), have);
    held_end_ = have;
    return kIoOk;
  }
  decoder_.emplace(start.encoding == TextEncoding::kUtf16Be);
  held_end_ = decoder_->Decode(raw_.get() + start.mark_bytes, have - start.mark_bytes, held_.get());
  if (ended_) held_end_ += decoder_->Finish(held_.get() + held_end_);
  // Only the mark, or half a character, so far.
  if (held_end_ == 0 && !ended_) return DecodeInto(fs, handle, held_.get(), Utf16Decoder::MaxOutput(size), held_end_);
  return kIoOk;
}

int TranscodingReader::DecodeInto(FileSystem& fs, FileHandle handle, char* to, std::size_t room, std::size_t& made) {
  const std::size_t raw = std::min(raw_capacity_, 2 * ((room - Utf16Decoder::MaxOutput(0)) / 3));
  made = 0;
  while (made == 0 && !ended_) {
    std::size_t got = 0;
    const int code = fs.Read(handle, raw_.get(), raw, got);
    if (code != kIoOk) return code;
    if (got == 0) {
      ended_ = true;
      made = decoder_->Finish(to);
    } else {
      made = decoder_->Decode(raw_.get(), got, to);
    }
  }
  return kIoOk;
}

}  // namespace talmo
