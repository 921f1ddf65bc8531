#include "output/output_channel.h"

#include <cstring>
#include <utility>

#include "platform/io_check.h"
#include "platform/io_result.h"

namespace talmo {

OutputChannel::OutputChannel(FileSystem& fs) : fs_(fs), buffer_(NewBuffer()) { EmptyWindow(); }

std::unique_ptr<char[]> OutputChannel::NewBuffer() {
  return std::unique_ptr<char[]>(new char[kBufferSize + kRoomSlack]);
}

// Only reached open when the program ends early: the file never became
// the output.
OutputChannel::~OutputChannel() { Abandon(); }

int OutputChannel::Create(std::string_view name, bool by_name) {
  Abandon();
  EmptyWindow();
  failure_ = kIoOk;  // no writer runs now
  name_ = name;
  int code = fs_.CreateReplacement(name, handle_, by_name, host_path_);
  if (code != kIoOk) {
    handle_ = -1;
    host_path_.clear();
    return code;
  }
  return code;
}

void OutputChannel::Abandon() {
  if (handle_ < 0) return;
  {
    // The writer lets go of what it has not written yet.
    std::lock_guard lock(mutex_);
    if (failure_ == kIoOk) failure_ = kIoWriteError;
  }
  StopWriter();
  fs_.EndReplacement(handle_, false, false);
  handle_ = -1;
  EmptyWindow();
  host_path_.clear();
}

int OutputChannel::Drain() {
  std::unique_lock lock(mutex_);
  written_.wait(lock, [this] { return waiting_.empty() && !writing_; });
  return failure_;
}

int OutputChannel::Queue(Piece piece) {
  std::unique_lock lock(mutex_);
  written_.wait(lock, [this] { return failure_ != kIoOk || waiting_.size() < kMaxWaiting; });
  if (failure_ != kIoOk) return failure_;
  waiting_.push_back(std::move(piece));
  if (!writer_.joinable()) writer_ = std::thread(&OutputChannel::WriterLoop, this);
  wake_writer_.notify_one();
  return kIoOk;
}

int OutputChannel::HandOver() {
  if (handle_ < 0) {
    EmptyWindow();
    return kIoOk;
  }
  Piece piece;
  piece.data = buffer_.get();
  piece.size = Used();
  piece.buffer = std::move(buffer_);
  {
    std::lock_guard lock(mutex_);
    if (!free_buffers_.empty()) {
      buffer_ = std::move(free_buffers_.back());
      free_buffers_.pop_back();
    }
  }
  if (buffer_ == nullptr) buffer_ = NewBuffer();
  EmptyWindow();
  return Queue(std::move(piece));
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
  if (Used() == 0 || handle_ < 0) return Drain();
  int code = WriteHere(buffer_.get(), Used());
  EmptyWindow();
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
    wake_writer_.wait(lock, [this] { return !waiting_.empty() || stop_; });
    if (waiting_.empty()) return;
    Piece piece = std::move(waiting_.front());
    waiting_.pop_front();
    writing_ = true;
    const bool failed = failure_ != kIoOk;
    lock.unlock();
    // After a failure the rest is let go unwritten.
    const int code = failed ? kIoOk : fs_.Write(handle_, piece.data, piece.size);
    lock.lock();
    if (failure_ == kIoOk) failure_ = code;
    if (piece.buffer != nullptr) free_buffers_.push_back(std::move(piece.buffer));
    writing_ = false;
    written_.notify_all();
  }
}

int OutputChannel::Close(bool sync) {
  if (handle_ < 0) return kIoOk;
  int code = WriteOut();
  StopWriter();
  int end_code = fs_.EndReplacement(handle_, code == kIoOk, sync);
  handle_ = -1;
  host_path_.clear();
  return code != kIoOk ? code : end_code;
}

void OutputChannel::Put(std::string_view bytes) {
  if (bytes.size() <= static_cast<std::size_t>(room_end_ - room_at_)) [[likely]] {
    char* const at = room_at_;
    room_at_ += bytes.size();
    std::memcpy(at, bytes.data(), bytes.size());
    return;
  }
  PutPastBuffer(bytes);
}

void OutputChannel::PutPastBuffer(std::string_view bytes) {
  if (bytes.size() >= kBufferSize) {
    // Too big for any buffer: straight through, after everything before it.
    CheckIo(WriteOut(), Subject("write"));
    CheckIo(WriteHere(bytes.data(), bytes.size()), Subject("write"));
    return;
  }
  CheckIo(HandOver(), Subject("write"));
  std::memcpy(buffer_.get(), bytes.data(), bytes.size());
  room_at_ = buffer_.get() + bytes.size();
}

char* OutputChannel::MakeRoom(std::size_t size) {
  if (size <= kBufferSize) {
    CheckIo(HandOver(), Subject("write"));
    return room_at_;
  }
  // Larger than any buffer: what is buffered is written first, and the row
  // gets a buffer of its size, handed over as a whole like any other.
  CheckIo(WriteOut(), Subject("write"));
  buffer_.reset(new char[size + kRoomSlack]);
  room_at_ = buffer_.get();
  room_end_ = room_at_ + size;
  return room_at_;
}

void OutputChannel::Seek(std::int64_t offset) {
  CheckIo(WriteOut(), Subject("write"));
  int code = fs_.Seek(handle_, offset);
  if (code != kIoOk) RuntimeError(code, Subject("seek in"));
}

}  // namespace talmo
