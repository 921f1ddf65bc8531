#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "conversion/chunk_cursor.h"
#include "conversion/chunk_window.h"
#include "conversion/recycler.h"
#include "conversion/share_board.h"
#include "conversion/share_result.h"
#include "input/line_grammar.h"

// A conversion thread's walk, the part that is the same for both kinds:
// it takes its chunk from the window, walks it from the chunk's first
// level-0 line as if nothing were held there (the kind's walk,
// share_walk.h), noting every line it meets between two entries, and posts
// what it made for the writing thread. The walk may read on into the next
// chunk, to the first line between entries there.
namespace talmo {

// A conversion thread's lines: its chunk (number `own_chunk`) and the next
// one. The cursor is the lines' own, so that reading a line reaches it
// without a pointer.
class ShareLines {
 public:
  ShareLines(ChunkWindow& window, std::int64_t own_chunk, std::shared_ptr<const LineChunk> chunk)
      : cursor_(window, own_chunk, std::move(chunk), own_chunk + 1) {}
  // False once the walk would go past the next chunk.
  [[gnu::always_inline]] bool Next(IndexLine& line) {
    cursor_.Next(line);
    return !cursor_.CutOff();
  }
  bool AtEnd() { return cursor_.AtEnd(); }
  ChunkCursor& Cursor() { return cursor_; }

 private:
  ChunkCursor cursor_;
};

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
  // Walks chunk `index` of `lines` from its first level-0 line, `line`,
  // into `result`, with Mark at every line between entries, up to the
  // first such line in the next chunk.
  virtual void Walk(std::int64_t index, ShareLines& lines, const IndexLine& line, ShareResult& result) = 0;
  // Notes the line `cursor` is at, met between two entries, in `result`;
  // true when the walk ends there.
  static bool Mark(std::int64_t index, const ChunkCursor& cursor, ShareResult& result);

 private:
  void Convert(std::int64_t index, std::shared_ptr<const LineChunk> chunk, ShareResult& result);

  ChunkWindow& window_;
  ShareBoard<ShareResult>& board_;
  // Results come back here when let go, for the next ones: grown by
  // doubling from nothing on whichever thread fills it, a share's room
  // would be spread over every thread's heap.
  Recycler<ShareResult> results_;
};

}  // namespace talmo
