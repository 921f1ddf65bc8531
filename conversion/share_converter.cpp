/*
 * Turns a chunk number into a posted ShareResult: the window supplies the chunk, the derived
 * class's Convert fills a recycled result, and the board passes it to the writing thread.
 */
#include "conversion/share_converter.h"

#include <exception>
#include <utility>

namespace talmo {

ShareConverter::ShareConverter(ChunkWindow& window, ShareBoard<ShareResult>& board, std::size_t chunk_bytes,
                               bool rows_stand_alone)
    : window_(window), board_(board), results_([chunk_bytes, rows_stand_alone] {
        auto result = std::make_unique<ShareResult>();
        // Kept entries are smaller than their lines; a row is mostly wider.
        if (rows_stand_alone)
          result->rows.bytes.reserve(chunk_bytes * 2);
        else
          result->entries.Reserve(chunk_bytes / 2);
        return result;
      }) {}

bool ShareConverter::ConvertOne(std::int64_t index) {
  ChunkWindow::Lookup found;
  try {
    found = window_.Get(index);
  } catch (...) {
    return false;
  }
  if (found.state == ChunkWindow::State::kPastEnd) return false;
  std::shared_ptr<ShareResult> result = results_.Take();
  // A recycled result still holds its last chunk's marks, entries and failure.
  result->Clear();
  // In any other state the result is posted empty: without marks, Agrees returns false for that
  // chunk.
  if (found.state == ChunkWindow::State::kHere) {
    try {
      Convert(index, std::move(found.chunk), *result);
    } catch (const WalkCancelled&) {
      return false;
    } catch (...) {
      // Posted like a result, so the thread waiting for this chunk wakes and rethrows it in
      // EnterChunk.
      result->failure = std::current_exception();
    }
  }
  board_.Post(index, std::move(result));
  return true;
}

}  // namespace talmo
