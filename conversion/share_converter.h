#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "conversion/chunk_cursor.h"
#include "conversion/chunk_window.h"
#include "conversion/recycler.h"
#include "conversion/share_board.h"
#include "conversion/share_result.h"

// A conversion thread's walk, the part that is the same for both kinds:
// it takes its chunk from the window, has the kind's walk (share_walk.h)
// convert it, noting every line it meets between two entries (Mark), and
// posts what it made for the writing thread.
namespace talmo {

class ShareConverter {
 public:
  // Each share's entries take room for half a chunk of `chunk_bytes` from
  // the start, or its rows' bytes for two, when `rows_stand_alone`
  // (config/output_formats.h).
  ShareConverter(ChunkWindow& window, ShareBoard<ShareResult>& board, std::size_t chunk_bytes, bool rows_stand_alone);

  // Converts chunk `index` and posts what it made; false when there is
  // nothing more to convert (past the end, the walk cancelled, or the
  // reading failed, which the writing thread reports).
  bool ConvertOne(std::int64_t index);

 protected:
  ~ShareConverter() = default;
  ChunkWindow& Window() { return window_; }
  // Walks chunk `index`, `chunk`, into `result` from its first level-0
  // line as if nothing were held there, with Mark at every line between
  // entries, up to the first such line in the next chunk, and notes the
  // lines it read. Throws WalkCancelled when the walk is cancelled.
  virtual void Convert(std::int64_t index, std::shared_ptr<const LineChunk> chunk, ShareResult& result) = 0;

  // Notes the line `cursor` is at, met between two entries, in `result`;
  // true when the walk of chunk `index` ends there.
  static bool Mark(std::int64_t index, const ChunkCursor& cursor, ShareResult& result) {
    const LinePlace place = cursor.Place();
    const std::int64_t line_bytes = cursor.LineBytes();
    const std::int64_t cut = cursor.LinesCut();
    result.marks.push_back({place, line_bytes, cursor.LinesRead() - 1, cursor.BytesRead() - line_bytes,
                            cut - (cursor.LineWasCut() ? 1 : 0), cut, result.entries.Count(), result.entries.End(),
                            result.made.records, result.made.births, result.made.marriages});
    return place.chunk > index;
  }

 private:
  ChunkWindow& window_;
  ShareBoard<ShareResult>& board_;
  // Results come back here when let go, for the next ones: grown by
  // doubling from nothing on whichever thread fills it, a share's room
  // would be spread over every thread's heap.
  Recycler<ShareResult> results_;
};

}  // namespace talmo
