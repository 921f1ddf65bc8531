/*
 * Passes chunks from the reading thread to the walkers through a queue under one mutex. ReadChunks
 * fills and publishes them, waiting while the queue is full; Get waits for a chunk by its number,
 * and ReleaseBefore drops chunks from the front, which makes room again. The number of the front
 * chunk moves with each drop, so a chunk's place is its number less that one.
 */
#include "conversion/chunk_window.h"

#include "input/chunk_reader.h"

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
  // Comes after the test for the chunk itself, so chunks published before the failure are still
  // handed out. With chunks 3 and 4 held, Get(4) succeeds and Get(5) throws.
  if (failure_) std::rethrow_exception(failure_);
  return {State::kPastEnd, nullptr};
}

void ChunkWindow::ReleaseBefore(std::int64_t index) {
  std::lock_guard lock(mutex_);
  bool released = false;
  // A walker that still holds a dropped chunk keeps it alive through its shared pointer.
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

void ReadChunks(InputChannel& input, ChunkWindow& window, std::size_t chunk_bytes, Recycler<LineChunk>& chunks) {
  try {
    ChunkReader reader(input, chunk_bytes);
    for (;;) {
      std::shared_ptr<LineChunk> chunk = chunks.Take();
      if (!reader.Fill(*chunk)) break;
      // After a cancel there is no need to finish the window: Get tests for the cancel first.
      if (!window.Publish(std::move(chunk))) return;
    }
    window.Finish();
  } catch (...) {
    window.Fail(std::current_exception());
  }
}

}  // namespace talmo
