#include "input/output_channel.h"

#include <cstring>
#include <utility>

#include "input/io_check.h"
#include "platform/io_result.h"

namespace talmo {

OutputChannel::OutputChannel(FileSystem& fs)
    : fs_(fs), buffer_(new char[kBufferSize]), pending_(new char[kBufferSize]) {}

OutputChannel::~OutputChannel() {
  // Only reached when the program ends early; what was buffered is written
  // (unless a write has failed) so the file keeps everything put into it.
  if (handle_ >= 0) {
    WriteOut();
    StopWriter();
    fs_.Close(handle_);
  }
}

int OutputChannel::Create(std::string_view name) {
  if (handle_ >= 0) {
    StopWriter();
    fs_.Close(handle_);
  }
  handle_ = -1;
  used_ = 0;
  failure_ = kIoOk;  // no writer runs now
  int code = fs_.Create(name, handle_);
  if (code != kIoOk) handle_ = -1;
  return code;
}

int OutputChannel::Drain() {
  std::unique_lock lock(mutex_);
  written_.wait(lock, [this] { return pending_size_ == 0; });
  return failure_;
}

int OutputChannel::WaitForWriter(std::unique_lock<std::mutex>& lock) {
  written_.wait(lock, [this] { return pending_size_ == 0; });
  return failure_;
}

int OutputChannel::HandOver() {
  if (handle_ < 0) {
    used_ = 0;
    return kIoOk;
  }
  std::unique_lock lock(mutex_);
  if (int code = WaitForWriter(lock); code != kIoOk) return code;
  std::swap(buffer_, pending_);
  pending_data_ = pending_.get();
  pending_size_ = used_;
  used_ = 0;
  if (!writer_.joinable()) writer_ = std::thread(&OutputChannel::WriterLoop, this);
  wake_writer_.notify_one();
  return kIoOk;
}

int OutputChannel::HandOverKept(const Keeper& keeper, std::string_view bytes) {
  std::unique_lock lock(mutex_);
  if (int code = WaitForWriter(lock); code != kIoOk) return code;
  kept_ = keeper;
  pending_data_ = bytes.data();
  pending_size_ = bytes.size();
  if (!writer_.joinable()) writer_ = std::thread(&OutputChannel::WriterLoop, this);
  wake_writer_.notify_one();
  return kIoOk;
}

int OutputChannel::WriteHere(const char* data, std::size_t size) {
  int code = Drain();
  if (code != kIoOk) return code;
  code = fs_.Write(handle_, data, size);
  if (code != kIoOk) {
    std::lock_guard lock(mutex_);
    failure_ = code;
  }
  return code;
}

int OutputChannel::WriteOut() {
  if (used_ == 0 || handle_ < 0) return Drain();
  int code = WriteHere(buffer_.get(), used_);
  used_ = 0;
  return code;
}

void OutputChannel::StopWriter() {
  if (!writer_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_writer_.notify_one();
  writer_.join();
  stop_ = false;
}

void OutputChannel::WriterLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_writer_.wait(lock, [this] { return pending_size_ > 0 || stop_; });
    if (pending_size_ == 0) return;
    // What is in hand stays put while pending_size_ is set; the caller
    // fills the other buffer.
    const char* data = pending_data_;
    std::size_t size = pending_size_;
    lock.unlock();
    int code = fs_.Write(handle_, data, size);
    lock.lock();
    if (failure_ == kIoOk) failure_ = code;
    pending_size_ = 0;
    kept_.reset();
    written_.notify_all();
  }
}

int OutputChannel::Close() {
  if (handle_ < 0) return kIoOk;
  int code = WriteOut();
  StopWriter();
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
  if (bytes.size() >= kBufferSize) {
    // Too big for any buffer: straight through, after everything before it.
    CheckIo(WriteOut());
    CheckIo(WriteHere(bytes.data(), bytes.size()));
    return;
  }
  CheckIo(HandOver());
  std::memcpy(buffer_.get(), bytes.data(), bytes.size());
  used_ = bytes.size();
}

void OutputChannel::PutKept(const Keeper& keeper, std::string_view bytes) {
  // Small runs are cheaper to copy than to hand over on their own.
  if (bytes.size() < kBufferSize / 16 || handle_ < 0) {
    Put(bytes);
    return;
  }
  if (used_ > 0) CheckIo(HandOver());
  CheckIo(HandOverKept(keeper, bytes));
}

void OutputChannel::Seek(std::int64_t offset) {
  CheckIo(WriteOut());
  int code = fs_.Seek(handle_, offset);
  if (code != kIoOk) RuntimeError(code);
}

}  // namespace talmo
