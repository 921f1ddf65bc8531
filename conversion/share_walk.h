#pragma once

#include <memory>
#include <utility>

#include "conversion/chunk_cursor.h"
#include "conversion/file_conversion.h"
#include "conversion/hand_on.h"
#include "conversion/row_bytes.h"
#include "conversion/share_converter.h"
#include "writers/writer_factory.h"

// A conversion thread's walk of one kind (share_converter.h has the rest):
// the kind's rules over the share's lines, handing their entries to a
// record output on a writer of the file's format, whose rows' bytes are
// kept, where the file's rows stand alone, and else kept as records.
namespace talmo {

// Compiled with each kind's walk alone, so that the rules' walk over these
// lines is inlined as the line-by-line one is.
namespace {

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

template <typename Kind>
class ShareWalk final : public ShareConverter {
 public:
  ShareWalk(const FileToConvert& file, ChunkWindow& window, ShareBoard<ShareResult>& board, std::size_t chunk_bytes,
            bool rows_stand_alone)
      : ShareConverter(window, board, chunk_bytes, rows_stand_alone),
        file_(file),
        rows_stand_alone_(rows_stand_alone) {}

 private:
  void Convert(std::int64_t index, std::shared_ptr<const LineChunk> chunk, ShareResult& result) override {
    ShareLines lines(Window(), index, std::move(chunk));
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

  // Walks the share from its first level-0 line, `line`.
  void Walk(std::int64_t index, ShareLines& lines, const IndexLine& line, ShareResult& result) {
    if (rows_stand_alone_) {
      // The rows are made here, by a writer of the file's format on a sink
      // of this share's.
      RowBytesSink own_sink;
      own_sink.Into(result.rows);
      const std::unique_ptr<typename Kind::Writer> own_writer = Kind::MakeWriter(
          file_.writers,
          {own_sink, file_.settings, file_.clock, nullptr, file_.characters, {}, file_.output_name, file_.fs});
      StandAloneRows<typename Kind::Record> rows(*own_writer, result.rows);
      typename Kind::RecordOutput output = Kind::MakeOutput(rows, file_.settings, result.made);
      WalkInto(index, lines, line, output, result);
    } else {
      Keeping<Kind> output(KeepEntry<Kind>{&result.entries, &result.made});
      WalkInto(index, lines, line, output, result);
    }
  }

  void WalkInto(std::int64_t index, ShareLines& lines, const IndexLine& line, typename Kind::Output& output,
                ShareResult& result) {
    const ChunkCursor& cursor = lines.Cursor();
    typename Kind::template Rules<ShareLines> rules(lines, output);
    rules.Start(line);
    const WalkEnd end = rules.Run([&](const IndexLine&) { return Mark(index, cursor, result); });
    result.reached_end = end == WalkEnd::kInputEnded;
  }

  const FileToConvert& file_;
  const bool rows_stand_alone_;
};

}  // namespace

}  // namespace talmo
