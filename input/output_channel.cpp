#include "input/output_channel.h"

#include <cstring>

#include "input/io_check.h"
#include "platform/io_result.h"

namespace talmo {

namespace {
constexpr std::size_t kBufferSize = 256 * 1024;
}  // namespace

OutputChannel::OutputChannel(FileSystem& fs) : fs_(fs), buffer_(new char[kBufferSize]) {}

OutputChannel::~OutputChannel() {
  // Only reached when the program ends early; what was buffered is written
  // so the file keeps everything that had been put into it.
  if (handle_ >= 0) {
    Flush();
    fs_.Close(handle_);
  }
}

int OutputChannel::Create(std::string_view name) {
  if (handle_ >= 0) fs_.Close(handle_);
  handle_ = -1;
  used_ = 0;
  int code = fs_.Create(name, handle_);
  if (code != kIoOk) handle_ = -1;
  return code;
}

int OutputChannel::Flush() {
  if (used_ == 0 || handle_ < 0) return kIoOk;
  int code = fs_.Write(handle_, buffer_.get(), used_);
  used_ = 0;
  return code;
}

int OutputChannel::Close() {
  if (handle_ < 0) return kIoOk;
  int code = Flush();
  int close_code = fs_.Close(handle_);
  handle_ = -1;
  return code != kIoOk ? code : close_code;
}

void OutputChannel::Put(std::string_view bytes) {
  if (bytes.size() <= kBufferSize - used_) {
    std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    return;
  }
  CheckIo(Flush());
  if (bytes.size() >= kBufferSize) {
    CheckIo(fs_.Write(handle_, bytes.data(), bytes.size()));
    return;
  }
  std::memcpy(buffer_.get(), bytes.data(), bytes.size());
  used_ = bytes.size();
}

void OutputChannel::Seek(std::int64_t offset) {
  CheckIo(Flush());
  int code = fs_.Seek(handle_, offset);
  if (code != kIoOk) RuntimeError(code);
}

}  // namespace talmo
