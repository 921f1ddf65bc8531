#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "conversion/thread_plan.h"

// Which thread converts which chunk. The conversion threads take the
// chunks in order, one at a time; the writing thread claims, as its plan's
// share says, chunks it walks itself with the file's state, and, while it
// would wait for a conversion thread, a chunk it converts as they do.
namespace talmo {

class ChunkClaims {
 public:
  // `window_chunks`: how many chunks are read ahead at most.
  ChunkClaims(WritingThreadShare share, std::size_t window_chunks) : share_(share), window_chunks_(window_chunks) {}

  // A conversion thread's next chunk.
  std::int64_t Next() { return next_.fetch_add(1); }

  // The writing thread, at its first line between entries in chunk
  // `chunk`: whether it walks that chunk itself (and no conversion thread).
  bool WalksItself(std::int64_t chunk);
  // Whether the writing thread converts chunks while it waits.
  bool ConvertsWhileWaiting() const { return share_ == WritingThreadShare::kSharesWhileWaiting; }
  // While the writing thread waits at chunk `chunk`: the chunk it is to
  // convert as a conversion thread would, when nobody has taken it and the
  // window lets it read the chunk after that too; -1 when there is none
  // such. A chunk further on is left to the conversion threads: the writing
  // thread would keep them waiting for it to take their entries.
  std::int64_t ClaimAhead(std::int64_t chunk);

 private:
  const WritingThreadShare share_;
  const std::size_t window_chunks_;
  std::atomic<std::int64_t> next_{0};  // the first chunk nobody has taken
  std::deque<std::int64_t> own_;       // chunks the writing thread walks itself, in order
};

}  // namespace talmo
