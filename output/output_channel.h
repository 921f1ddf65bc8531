#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "output/byte_sink.h"
#include "platform/file_system.h"
#include "platform/io_check.h"

// The output file of a conversion. Bytes are gathered in a buffer; a full
// buffer is handed to a writer thread of the channel's own, which writes the
// pieces handed to it one after another while filling goes on. A few pieces
// may wait their turn, so the caller seldom waits for the disk. The
// writes are made in the order the bytes were put, so the file is the same
// as with plain writes. A failed write ends the program (CheckIo) at a later
// hand-over, at Seek or at Close, which waits for the writer first; so a
// failure is reported at the latest when the file is closed, before the
// program goes on to any other file. After a failure nothing more is
// written.
//
// The file is made under a name of its own beside the output
// (FileSystem::CreateReplacement) and takes the output's place only at a
// Close that finds every write done: until then an earlier file of that
// name is left as it was. A channel that ends otherwise (a failure, the
// program ended early, Abandon) removes it, and so does a signal (the file
// system names it to signal_guard.h).
//
// The file system is used from two threads at once (the writer on this
// file, the caller on others): it must allow that.
namespace talmo {

class OutputChannel final : public ByteSink {
 public:
  // The size of each buffer; a full one is one write.
  static constexpr std::size_t kBufferSize = 256 * 1024;
  // Pieces waiting for the writer at most.
  static constexpr std::size_t kMaxWaiting = 3;

  explicit OutputChannel(FileSystem& fs);
  ~OutputChannel() override;
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  // Creates the file that is to become `name`, with a name of its own
  // when a library is to write it `by_name`; answers an I/O result code.
  int Create(std::string_view name, bool by_name = false);
  // Writes out what is buffered, waits for the writer, closes and puts the
  // file in the output's place (synced first when `sync`); answers the code
  // of the first failed write, else that of the close or the rename. On a
  // failure the file is removed and the output left as it was.
  int Close(bool sync = false);
  // Closes and removes the file, leaving the output as it was; what was
  // put is let go.
  void Abandon();
  bool IsOpen() const { return handle_ >= 0; }
  // Where the file being made is on this machine, for a library that writes
  // it by its own name; empty when it has no name (none was asked for, it
  // is in memory) or none is open.
  const std::string& HostPath() const { return host_path_; }
  // The file as last created, for naming it when an operation on it fails.
  IoSubject Subject(std::string_view operation) { return {operation, name_, &fs_}; }
  // What a failed Close failed at: a write of what was put, or the close.
  std::string_view FailedCloseOperation() const { return failure_ != 0 ? "write" : "close"; }

  void Put(std::string_view bytes) override;
  // Writes out the buffer and moves the file position; a failure ends the
  // program with a runtime error, as the unchecked positioning does.
  void Seek(std::int64_t offset) override;

 private:
  // What the writer writes next: a full buffer of the channel's.
  struct Piece {
    const char* data = nullptr;
    std::size_t size = 0;
    std::unique_ptr<char[]> buffer;
  };

  // Waits until the writer has written everything handed to it; answers the
  // first failure.
  int Drain();
  // Gives the filled buffer to the writer and takes a free one to fill.
  int HandOver();
  // Queues a piece for the writer, waiting for room; answers a failure
  // instead once one has happened.
  int Queue(Piece piece);
  // Writes on the caller's thread, after everything handed over; a failure
  // is kept as the writer's are.
  int WriteHere(const char* data, std::size_t size);
  // Writes what is buffered here and now, after everything handed over.
  int WriteOut();
  void StopWriter();
  void WriterLoop();

  FileSystem& fs_;
  FileHandle handle_ = -1;  // changed only while no writer runs
  std::string name_;
  std::string host_path_;
  // Bytes that do not fit in the buffer being filled.
  [[gnu::noinline]] void PutPastBuffer(std::string_view bytes);
  // The room in a fresh buffer (the window being the buffer being filled),
  // or in one made as large as the room after what is buffered is written.
  char* MakeRoom(std::size_t size) override;
  // The window over the whole of the buffer being filled, which is empty.
  void EmptyWindow() {
    room_at_ = buffer_.get();
    room_end_ = room_at_ + kBufferSize;
  }
  std::size_t Used() const { return static_cast<std::size_t>(room_at_ - buffer_.get()); }
  // Makes a buffer: kBufferSize bytes and the room's slack.
  static std::unique_ptr<char[]> NewBuffer();

  // The one being filled, the caller's own: Used() bytes, the window after
  // them. Every buffer holds kBufferSize bytes and the slack at least.
  std::unique_ptr<char[]> buffer_;

  // Shared with the writer thread, under mutex_.
  std::mutex mutex_;
  std::condition_variable wake_writer_;  // a piece was queued, or stop
  std::condition_variable written_;      // a piece was written
  std::deque<Piece> waiting_;
  bool writing_ = false;  // the writer has a piece in hand
  std::vector<std::unique_ptr<char[]>> free_buffers_;
  int failure_ = 0;  // the first failed write's code
  bool stop_ = false;
  std::thread writer_;  // started at the first hand-over, ended at Close
};

}  // namespace talmo
