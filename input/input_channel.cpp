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
// A line handed out where it lies ends before the block's end.
static_assert(kLineEndScanBytes >= InputChannel::kReadableAfterLine);
InputChannel::InputChannel(FileSystem& fs)
    : fs_(fs), buffer_(std::make_unique<char[]>(kBufferSize + kLineEndScanBytes)) {}

InputChannel::~InputChannel() {
  if (handle_ >= 0) fs_.Close(handle_);
}

int InputChannel::Open(std::string_view name) {
  if (handle_ >= 0) fs_.Close(handle_);
  handle_ = -1;
  end_ = 0;
  cut_.Place(0);
  Rescan();
  file_ended_ = raw_ended_ = false;
  first_read_ = true;
  holds_start_ = true;
  lines_read_ = text_read_ = 0;
  cut_.SetLongLines({});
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
  cut_.CountCuts(-cut_.LinesCut());
  raw_ended_ = false;
  if (handle_ < 0) return kIoOk;
  if (!holds_start_) {
    const int code = fs_.Seek(handle_, 0);
    if (code != kIoOk) return code;
    reader_.Reset();
    end_ = 0;
    file_ended_ = false;
    holds_start_ = true;
  }
  cut_.Place(0);
  Rescan();
  return kIoOk;
}

int InputChannel::ReadRaw(char* into, std::size_t capacity, std::size_t& got) {
  if (Available() > 0) {  // the bytes a restart left in the buffer
    got = std::min(capacity, Available());
    std::memcpy(into, buffer_.get() + cut_.Pos(), got);
    cut_.Place(cut_.Pos() + got);
    return kIoOk;
  }
  const int code = ReadFile(into, capacity, got);
  raw_ended_ = got == 0 || file_ended_;
  return code;
}

int InputChannel::ReadFile(char* into, std::size_t room, std::size_t& got) {
  got = 0;
  if (file_ended_) return kIoOk;
  const int code = reader_.Read(fs_, handle_, into, room, got);
  if (code != kIoOk) return code;
  if (got == 0) {
    file_ended_ = true;
  } else if (const std::size_t before = BeforeEndOfFile(into, got); before < got) {
    got = before;
    file_ended_ = true;
    holds_start_ = false;  // a raw reader reads on past it
  }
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
  if (cut_.Pos() > 0) {
    holds_start_ = false;
    std::memmove(buffer_.get(), buffer_.get() + cut_.Pos(), Available());
    end_ -= cut_.Pos();
    cut_.Place(0);
  }
  while (end_ < wanted && !file_ended_) {
    std::size_t got = 0;
    const std::size_t room = first_read_ ? std::min(kFirstRead, kBufferSize - end_) : kBufferSize - end_;
    first_read_ = false;
    const int code = ReadFile(buffer_.get() + end_, room, got);
    if (code != kIoOk) return code;
    end_ += got;
  }
  return kIoOk;
}

void InputChannel::Rescan() {
  usable_end_ = end_ < 2 ? 0 : end_ - 2;
  cut_.Aim(buffer_.get(), cut_.Pos(), usable_end_);
}

std::string_view InputChannel::CarefulLine() {
  CheckIo(Fill(LineCutter::kCarefulBytes), Subject("read"));
  const std::string_view line = cut_.CutCarefully(buffer_.get(), end_, file_ended_);
  std::memcpy(line_, line.data(), line.size());
  // The rest of a long line may run on past the block.
  while (!cut_.Skipped()) {
    CheckIo(Fill(Available() + 1), Subject("read"));
    cut_.SkipRest(buffer_.get(), end_, file_ended_);
  }
  Rescan();
  return {line_, line.size()};
}

bool InputChannel::NothingLeft() {
  int code = Fill(1);
  if (code != kIoOk) RuntimeError(code, Subject("read"));
  Rescan();
  return Available() == 0;
}

}  // namespace talmo
