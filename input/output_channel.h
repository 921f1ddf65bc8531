#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "input/byte_sink.h"
#include "platform/file_system.h"

// The output file of a conversion. Bytes are gathered in a buffer; a full
// buffer is handed to a writer thread of the channel's own, and filling goes
// on in a second buffer while the first is written. The writes are made in
// the order the bytes were put, so the file is the same as with plain
// writes. A failed write ends the program (CheckIo) at the next hand-over,
// at Seek or at Close, which wait for the writer first; so a failure is
// reported at the latest when the file is closed, before the program goes on
// to any other file. After a failure nothing more is written.
//
// The file system is used from two threads at once (the writer on this
// file, the caller on others): it must allow that.
namespace talmo {

class OutputChannel final : public ByteSink {
 public:
  // The size of each of the two buffers; a full one is one write.
  static constexpr std::size_t kBufferSize = 256 * 1024;

  explicit OutputChannel(FileSystem& fs);
  ~OutputChannel() override;
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  // Creates (or empties) the file; answers an I/O result code.
  int Create(std::string_view name);
  // Writes out what is buffered, waits for the writer and closes; answers
  // the code of the first failed write, else that of the close.
  int Close();
  bool IsOpen() const { return handle_ >= 0; }

  void Put(std::string_view bytes) override;
  // Large kept bytes go to the writer as they are, after the buffer.
  void PutKept(const Keeper& keeper, std::string_view bytes) override;
  // Writes out the buffer and moves the file position; a failure ends the
  // program with a runtime error, as the unchecked positioning does.
  void Seek(std::int64_t offset) override;

 private:
  // Waits until the writer has nothing in hand; answers the first failure.
  int Drain();
  // Gives the filled buffer to the writer and takes the other one to fill.
  int HandOver();
  // Gives bytes kept by `keeper` to the writer.
  int HandOverKept(const Keeper& keeper, std::string_view bytes);
  // Waits until the writer has nothing in hand (the lock held); answers the
  // first failure.
  int WaitForWriter(std::unique_lock<std::mutex>& lock);
  // Writes on the caller's thread, after the writer's pending write; a
  // failure is kept as the writer's are.
  int WriteHere(const char* data, std::size_t size);
  // Writes what is buffered here and now, after the writer's pending write.
  int WriteOut();
  void StopWriter();
  void WriterLoop();

  FileSystem& fs_;
  FileHandle handle_ = -1;  // changed only while no writer runs
  std::unique_ptr<char[]> buffer_;  // the one being filled, the caller's own
  std::size_t used_ = 0;

  // Shared with the writer thread, under mutex_.
  std::mutex mutex_;
  std::condition_variable wake_writer_;  // a buffer was handed over, or stop
  std::condition_variable written_;      // the handed-over buffer is written
  std::unique_ptr<char[]> pending_;      // the buffer not being filled
  const char* pending_data_ = nullptr;   // what the writer has in hand: the other buffer or kept bytes
  std::size_t pending_size_ = 0;         // 0: nothing
  Keeper kept_;                          // holds kept bytes until they are written
  int failure_ = 0;  // the first failed write's code
  bool stop_ = false;
  std::thread writer_;  // started at the first hand-over, ended at Close
};

}  // namespace talmo
