#include "conversion/chunk_window.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "input/input_channel.h"
#include "input/line_cutter.h"
#include "platform/io_check.h"

namespace talmo {

bool ChunkWindow::Publish(std::shared_ptr<const LineChunk> chunk) {
  std::unique_lock lock(mutex_);
  room_.wait(lock, [&] { return cancelled_ || chunks_.size() < capacity_; });
  if (cancelled_) return false;
  chunks_.push_back(std::move(chunk));
  published_.notify_all();
  return true;
}

void ChunkWindow::Finish() {
  std::lock_guard lock(mutex_);
  finished_ = true;
  published_.notify_all();
}

void ChunkWindow::Fail(std::exception_ptr failure) {
  std::lock_guard lock(mutex_);
  failure_ = std::move(failure);
  finished_ = true;
  published_.notify_all();
}

ChunkWindow::Lookup ChunkWindow::Get(std::int64_t index) {
  std::unique_lock lock(mutex_);
  const auto here = [&] { return index - first_ < static_cast<std::int64_t>(chunks_.size()); };
  published_.wait(lock, [&] { return cancelled_ || finished_ || index < first_ || here(); });
  if (cancelled_) throw WalkCancelled{};
  if (index < first_) return {State::kGone, nullptr};
  if (here()) return {State::kHere, chunks_[static_cast<std::size_t>(index - first_)]};
  if (failure_) std::rethrow_exception(failure_);
  return {State::kPastEnd, nullptr};
}

void ChunkWindow::ReleaseBefore(std::int64_t index) {
  std::lock_guard lock(mutex_);
  bool released = false;
  while (first_ < index && !chunks_.empty()) {
    chunks_.pop_front();
    ++first_;
    released = true;
  }
  // Only chunks already read are let go, and walkers wait only for chunks
  // not read yet: the reading thread, waiting for room, is the one to tell.
  if (released) room_.notify_one();
}

void ChunkWindow::Cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  room_.notify_all();
  published_.notify_all();
}

namespace {

// Fills chunks from the file, each cut after its last line end.
class ChunkFiller {
 public:
  ChunkFiller(InputChannel& input, std::size_t chunk_bytes, Recycler<LineChunk>& chunks)
      : input_(input), chunk_bytes_(chunk_bytes), chunks_(chunks) {}

  // The next chunk, or null when the input has ended.
  std::shared_ptr<LineChunk> Next() {
    // Room for a chunk's worth and a few bytes after a last line end, beside
    // what the last chunk left over.
    std::shared_ptr<LineChunk> chunk = chunks_.Take();
    chunk->Reserve(std::max(chunk_bytes_ + kMaxText + 2, carry_.size() + chunk_bytes_));
    char* bytes = chunk->bytes.data();
    std::copy(carry_.begin(), carry_.end(), bytes);
    std::size_t size = carry_.size();
    carry_.clear();
    for (;;) {
      while (size < chunk_bytes_ && !ended_) size += Read(bytes + size, chunk_bytes_ - size);
      if (ended_) break;
      // A line end byte at the very end may pair with the byte after it, so
      // the chunk reads on until it ends in a byte of a line.
      while (IsLineEndByte(bytes[size - 1]) && !ended_ && size < chunk->Capacity()) size += Read(bytes + size, 1);
      if (ended_) break;
      if (const char* last_end = FindLastLineEnd(bytes, size)) {
        const std::size_t cut = CutAfterLineEnds(bytes, static_cast<std::size_t>(last_end - bytes), size);
        carry_.assign(bytes + cut, bytes + size);
        size = cut;
        break;
      }
      // One line fills the whole chunk: only its first kMaxText characters
      // count, so the rest of it is dropped but for one character, by which
      // the walkers know the line was longer.
      size = SkipLongLine(bytes);
    }
    if (size == 0) return nullptr;
    chunk->size = size;
    // A chunk taken back may hold an earlier chunk's bytes there.
    std::memset(bytes + size, 0, LineChunk::kScanRoom);
    return chunk;
  }

 private:
  // Reads up to `wanted` bytes into `to`; notes the end of the input at
  // the physical end or a character 26.
  std::size_t Read(char* to, std::size_t wanted) {
    // Nothing after a character 26 is ever read.
    if (ended_) return 0;
    std::size_t got = 0;
    CheckIo(input_.ReadRaw(to, wanted, got), input_.Subject("read"));
    if (got == 0) {
      ended_ = true;
      return 0;
    }
    if (const std::size_t before = BeforeEndOfFile(to, got); before < got) {
      got = before;
      ended_ = true;
    }
    return got;
  }

  // Where the chunk is cut in `bytes` (`size` of them, from a line start),
  // whose last line end byte is at `last`: after the last whole line end.
  // The run of line end bytes that `last` closes is paired from its start;
  // when it reaches the end of the bytes (a run longer than the room left),
  // a last lone byte may still pair with what follows, so it goes to the
  // next chunk, where it starts a line end.
  static std::size_t CutAfterLineEnds(const char* bytes, std::size_t last, std::size_t size) {
    if (last + 1 < size) {
      return last + 1;  // a byte of a line follows: the run's line ends are whole
    }
    std::size_t run = last;
    while (run > 0 && IsLineEndByte(bytes[run - 1])) --run;
    std::size_t at = run;  // the start of a line end
    for (;;) {
      const std::size_t next = at + 1 <= last && bytes[at + 1] == PairedLineEndByte(bytes[at]) ? at + 2 : at + 1;
      if (next <= last) {
        at = next;
        continue;
      }
      if (next == at + 2) return next;  // the run ends in a pair
      // A lone last byte; a run that long always has a line end before it.
      return at > run ? at : next;
    }
  }

  // `bytes` hold one line from its start, longer than kMaxText characters, with
  // no line end. Keeps its first kMaxText + 1 characters, reads on to its line
  // end, and answers the chunk's size with the line end (and what was read
  // after it) following those characters.
  std::size_t SkipLongLine(char* bytes) {
    constexpr std::size_t kKept = kMaxText + 1;
    char* const rest = bytes + kKept;
    for (;;) {
      const std::size_t got = Read(rest, chunk_bytes_ - kKept);
      if (got == 0) return kKept;  // the input ends inside the line
      if (const char* found = FindLineEnd(rest, got)) {
        const std::size_t from = static_cast<std::size_t>(found - rest);
        std::memmove(rest, rest + from, got - from);
        return kKept + got - from;
      }
    }
  }

  InputChannel& input_;
  const std::size_t chunk_bytes_;
  Recycler<LineChunk>& chunks_;
  std::vector<char> carry_;
  bool ended_ = false;
};

}  // namespace

void ReadChunks(InputChannel& input, ChunkWindow& window, std::size_t chunk_bytes, Recycler<LineChunk>& chunks) {
  try {
    ChunkFiller filler(input, chunk_bytes < 2 * kMaxText ? 2 * kMaxText : chunk_bytes, chunks);
    while (std::shared_ptr<LineChunk> chunk = filler.Next())
      if (!window.Publish(std::move(chunk))) return;
    window.Finish();
  } catch (...) {
    window.Fail(std::current_exception());
  }
}

}  // namespace talmo
