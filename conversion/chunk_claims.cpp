#include "conversion/chunk_claims.h"

#include <algorithm>

namespace talmo {

bool ChunkClaims::WalksItself(std::int64_t chunk) {
  while (!own_.empty() && own_.front() < chunk) own_.pop_front();
  if (share_ != WritingThreadShare::kNever) {
    // Takes the chunk when no conversion thread has taken it (nor any after
    // it); those before it are passed already.
    std::int64_t next = next_.load();
    while (next <= chunk) {
      if (next_.compare_exchange_weak(next, chunk + 1)) {
        own_.push_back(chunk);
        break;
      }
    }
  }
  if (!own_.empty() && own_.front() == chunk) return true;
  // The next free chunk is walked here too while the conversion threads go on.
  if (share_ == WritingThreadShare::kEveryOther && own_.empty()) own_.push_back(next_.fetch_add(1));
  return false;
}

std::int64_t ChunkClaims::ClaimAhead(std::int64_t chunk) {
  const auto window = static_cast<std::int64_t>(window_chunks_);
  const std::int64_t limit = chunk + std::min<std::int64_t>(2, window - 1);
  std::int64_t next = next_.load();
  while (next < limit) {
    if (next_.compare_exchange_weak(next, next + 1)) return next;
  }
  return -1;
}

}  // namespace talmo
