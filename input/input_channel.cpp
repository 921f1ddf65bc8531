#include "input/input_channel.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/io_check.h"
#include "platform/io_result.h"

namespace talmo {

namespace {
constexpr std::size_t kBufferSize = 256 * 1024;
// The first read of a file is small: the kind is told from its header, and a
// file is opened once for that before it is converted.
constexpr std::size_t kFirstRead = 4096;
}  // namespace

// The line end scan reads 64 bytes at a time, so the buffer has 64 bytes of room past
// its end; it starts zeroed so that nothing uninitialised is ever looked at.
InputChannel::InputChannel(FileSystem& fs) : fs_(fs), buffer_(std::make_unique<char[]>(kBufferSize + kScanBytes)) {}

InputChannel::~InputChannel() {
  if (handle_ >= 0) fs_.Close(handle_);
}

int InputChannel::Open(std::string_view name) {
  if (handle_ >= 0) fs_.Close(handle_);
  handle_ = -1;
  cut_.pos = end_ = 0;
  Rescan();
  file_ended_ = false;
  first_read_ = true;
  holds_start_ = true;
  lines_read_ = text_read_ = 0;
  cut_.long_lines = {};
  input_size_ = 1;
  reader_.Reset();
  name_ = name;
  int code = fs_.OpenReadStamped(name, handle_, stamp_);
  if (code != kIoOk) {
    handle_ = -1;
    return code;
  }
  input_size_ = stamp_.size < 1 ? 1 : stamp_.size;
  return kIoOk;
}

int InputChannel::Restart() {
  lines_read_ = text_read_ = 0;
  cut_.long_lines.lines_cut = 0;
  if (handle_ < 0) return kIoOk;
  if (!holds_start_) {
    const int code = fs_.Seek(handle_, 0);
    if (code != kIoOk) return code;
    reader_.Reset();
    end_ = 0;
    file_ended_ = false;
    holds_start_ = true;
  }
  cut_.pos = 0;
  Rescan();
  return kIoOk;
}

int InputChannel::TakeBuffered(char* into, std::size_t capacity, std::size_t& got) {
  got = std::min(capacity, Available());
  std::memcpy(into, buffer_.get() + cut_.pos, got);
  cut_.pos += got;
  return kIoOk;
}

int InputChannel::Close() {
  if (handle_ < 0) return kIoOk;
  int code = fs_.Close(handle_);
  handle_ = -1;
  return code;
}

int InputChannel::Fill(std::size_t wanted) {
  if (Available() >= wanted || file_ended_ || handle_ < 0) return kIoOk;
  if (cut_.pos > 0) {
    holds_start_ = false;
    std::memmove(buffer_.get(), buffer_.get() + cut_.pos, Available());
    end_ -= cut_.pos;
    cut_.pos = 0;
  }
  while (end_ < wanted && !file_ended_) {
    std::size_t got = 0;
    const std::size_t room = first_read_ ? std::min(kFirstRead, kBufferSize - end_) : kBufferSize - end_;
    first_read_ = false;
    int code = reader_.Read(fs_, handle_, buffer_.get() + end_, room, got);
    if (code != kIoOk) return code;
    if (got == 0) {
      file_ended_ = true;
      break;
    }
    // A character 26 ends the file: nothing after it is ever read.
    if (const std::size_t before = BeforeEndOfFile(buffer_.get() + end_, got); before < got) {
      got = before;
      file_ended_ = true;
      holds_start_ = false;  // a raw reader reads on past it
    }
    end_ += got;
  }
  return kIoOk;
}

void InputChannel::Rescan() { cut_.Aim(buffer_.get(), cut_.pos, FastEndBits(cut_.pos & ~(kScanBytes - 1))); }

std::string_view InputChannel::LineNearBlockEnd(std::size_t pos, std::size_t scan_at) {
  for (;; scan_at += kScanBytes) {
    if (scan_at >= end_) return CarefulLine();
    const std::uint64_t later =
        LineEndBits(buffer_.get() + scan_at) & ~std::uint64_t{pos > scan_at} & FastEndBits(scan_at);
    if (later != 0) {
      cut_.scan = scan_at;
      return cut_.EndAt(buffer_.get(), pos, scan_at, later, true);
    }
  }
}

std::string_view InputChannel::CarefulLine() {
  std::string_view line = CopyLine();
  Rescan();
  return line;
}

std::string_view InputChannel::CopyLine() {
  CheckIo(Fill(kMaxText + 2), Subject("read"));
  const char* start = buffer_.get() + cut_.pos;
  std::size_t window = Available() < kMaxText + 1 ? Available() : kMaxText + 1;
  const char* found = FindLineEnd(start, window);
  std::size_t length;
  char line_end;
  if (found != nullptr) {
    length = static_cast<std::size_t>(found - start);
    line_end = *found;
    std::memcpy(line_, start, length);
    cut_.pos += length + 1;
  } else {
    // No line end within kMaxText + 1 bytes: the first kMaxText characters are the line,
    // and everything up to and including the next line end is skipped.
    if (window <= kMaxText) {  // the last line, without a line end
      std::memcpy(line_, start, window);
      cut_.pos += window;
      return {line_, window};
    }
    length = cut_.long_lines.Cut(start);
    std::memcpy(line_, start, length);
    cut_.pos += kMaxText;
    for (;;) {
      const char* from = buffer_.get() + cut_.pos;
      const char* skipped_to = FindLineEnd(from, Available());
      if (skipped_to != nullptr) {
        line_end = *skipped_to;
        cut_.pos += static_cast<std::size_t>(skipped_to - from) + 1;
        break;
      }
      cut_.pos = end_;
      CheckIo(Fill(1), Subject("read"));
      if (Available() == 0) return {line_, length};  // the file ends inside the skipped part
    }
  }
  // The other byte of a pair belongs to this line end.
  CheckIo(Fill(1), Subject("read"));
  if (Available() > 0 && buffer_[cut_.pos] == PairedLineEndByte(line_end)) ++cut_.pos;
  return {line_, length};
}

bool InputChannel::NothingLeft() {
  int code = Fill(1);
  if (code != kIoOk) RuntimeError(code, Subject("read"));
  Rescan();
  return Available() == 0;
}

}  // namespace talmo
