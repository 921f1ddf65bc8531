#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>

#include "conversion/recycler.h"
#include "input/line_chunk.h"
#include "input/line_cutter.h"

// The input file's lines in chunks, read ahead by one thread and walked by
// others. Chunks are numbered from 0 in file order. The reading thread may
// run at most `capacity` chunks ahead of the oldest chunk the writing
// thread still needs, so memory stays bounded however large the file.
namespace talmo {

class InputChannel;

// Thrown to a waiting thread when the conversion is being abandoned.
struct WalkCancelled {};

class ChunkWindow {
 public:
  // The lines are cut as `long_lines` says (its count left out).
  explicit ChunkWindow(std::size_t capacity, const LongLineCut& long_lines = {})
      : capacity_(capacity < 2 ? 2 : capacity), long_lines_{long_lines.whole_characters, long_lines.set, 0} {}

  // How the walkers cut lines longer than kMaxText, with no line cut yet.
  const LongLineCut& LongLines() const { return long_lines_; }

  enum class State { kHere, kGone, kPastEnd };
  struct Lookup {
    State state = State::kPastEnd;
    std::shared_ptr<const LineChunk> chunk;
  };

  // Reading side. Publish waits for room; false when cancelled.
  bool Publish(std::shared_ptr<const LineChunk> chunk);
  void Finish();
  // The reading failed after the chunks published so far: whoever asks for
  // a later chunk gets the failure.
  void Fail(std::exception_ptr failure);

  // Walking side. Waits until chunk `index` is read, the file has ended
  // before it (kPastEnd) or it was let go (kGone). Rethrows a reading
  // failure; throws WalkCancelled when cancelled.
  Lookup Get(std::int64_t index);
  // The writing thread needs no chunk before `index` any more.
  void ReleaseBefore(std::int64_t index);
  void Cancel();

 private:
  std::mutex mutex_;
  std::condition_variable room_;       // a chunk was let go, or cancelled
  std::condition_variable published_;  // a chunk was published, the reading ended, or cancelled
  const std::size_t capacity_;
  const LongLineCut long_lines_;
  std::deque<std::shared_ptr<const LineChunk>> chunks_;  // from number `first_` on
  std::int64_t first_ = 0;
  bool finished_ = false;
  bool cancelled_ = false;
  std::exception_ptr failure_;
};

// Reads the open input, before any line of it is read, into chunks of about
// `chunk_bytes` (chunk_reader.h) and publishes them, then finishes the
// window. A reading failure (the program's end with an I/O message) is
// handed to the window, after the chunks read before it. Chunks come from
// `chunks`.
void ReadChunks(InputChannel& input, ChunkWindow& window, std::size_t chunk_bytes, Recycler<LineChunk>& chunks);

}  // namespace talmo
