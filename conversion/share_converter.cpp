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
  result->Clear();
  if (found.state == ChunkWindow::State::kHere) {
    try {
      Convert(index, std::move(found.chunk), *result);
    } catch (const WalkCancelled&) {
      return false;
    } catch (...) {
      result->failure = std::current_exception();
    }
  }
  board_.Post(index, std::move(result));
  return true;
}

void ShareConverter::Convert(std::int64_t index, std::shared_ptr<const LineChunk> chunk, ShareResult& result) {
  ShareLines lines(window_, index, std::move(chunk));
  ChunkCursor& cursor = lines.Cursor();
  // The walk starts at the chunk's first level-0 line.
  IndexLine line;
  do {
    cursor.Next(line);
  } while (line.Level != 0 && cursor.ChunkIndex() == index && !cursor.CutOff());
  if (cursor.ChunkIndex() == index && !cursor.CutOff()) Walk(index, lines, line, result);
  result.lines_read = cursor.LinesRead();
  result.bytes_read = cursor.BytesRead();
  result.lines_cut = cursor.LinesCut();
}

bool ShareConverter::Mark(std::int64_t index, const ChunkCursor& cursor, ShareResult& result) {
  const LinePlace place = cursor.Place();
  const std::int64_t line_bytes = cursor.LineBytes();
  const std::int64_t cut = cursor.LinesCut();
  result.marks.push_back({place, line_bytes, cursor.LinesRead() - 1, cursor.BytesRead() - line_bytes,
                          cut - (cursor.LineWasCut() ? 1 : 0), cut, result.entries.Count(), result.entries.End(),
                          result.made.records, result.made.births, result.made.marriages});
  return place.chunk > index;
}

}  // namespace talmo
