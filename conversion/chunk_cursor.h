#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "conversion/chunk_window.h"
#include "input/line_cutter.h"
#include "input/line_grammar.h"

// Lines from a chunk window, cut by the input's line cutter
// (line_cutter.h) and read one by one as the input channel gives them:
// reading past the end gives empty lines; the end test is true when nothing follows the
// current line. Every line read is counted, with two bytes for its line end,
// as the input channel counts them, and so is every line cut. Long lines
// are cut as the window says (ChunkWindow::LongLines).
namespace talmo {

class ChunkCursor {
 public:
  // Before the first line of the file; lets chunks go as it passes them.
  explicit ChunkCursor(ChunkWindow& window);
  // Before the first line of `chunk` (number `index`); may read on into the
  // chunks up to `last_index`, no further (CutOff).
  ChunkCursor(ChunkWindow& window, std::int64_t index, std::shared_ptr<const LineChunk> chunk, std::int64_t last_index);

  [[gnu::always_inline]] bool Next(IndexLine& line) {
    line = SplitLine(CutLine());
    return true;
  }
  bool AtEnd() { return cut_.Pos() >= size_ && NothingFollows(); }
  // True once a line was wanted past `last_index`, or from a chunk let go
  // already: the lines read since are empty, and the walk cannot go on.
  bool CutOff() const { return cut_off_; }

  // Where the current line starts.
  LinePlace Place() const { return {index_, line_start_}; }
  std::int64_t ChunkIndex() const { return index_; }
  std::int64_t LinesRead() const { return lines_read_; }
  std::int64_t BytesRead() const { return bytes_read_; }
  // The lines read that were longer than kMaxText characters.
  std::int64_t LinesCut() const { return cut_.LinesCut(); }
  // Whether the current line was.
  bool LineWasCut() const { return cut_.LinesCut() != cut_before_line_; }
  // The bytes counted for the current line.
  std::int64_t LineBytes() const { return line_bytes_; }
  // Counts lines read by another cursor, `cut` of them longer than kMaxText.
  void CountRead(std::int64_t lines, std::int64_t bytes, std::int64_t cut) {
    lines_read_ += lines;
    bytes_read_ += bytes;
    cut_.CountCuts(cut);
  }
  // Makes the line at `place` (a line start at or after the current line)
  // the current one, reading and counting it; the lines before it are
  // counted with CountRead.
  void MoveTo(LinePlace place, IndexLine& line);

 private:
  // The next line, reading on into the next chunk at the end of this one
  // (reading past the end of the file gives empty lines), counted. No CR or
  // LF stands in the chunk's room after its bytes (line_chunk.h), so a line
  // end found is always inside the chunk, and a chunk never ends inside a
  // pair, so the byte after it can always be looked at.
  [[gnu::always_inline]] std::string_view CutLine() {
    cut_before_line_ = cut_.LinesCut();
    const std::string_view line = UncountedLine();
    Count(line.size());
    return line;
  }
  [[gnu::always_inline]] std::string_view UncountedLine() {
    line_start_ = static_cast<std::uint32_t>(cut_.Pos());
    return cut_.Cut(
        bytes_, [this] { return size_; }, [this](std::size_t) { return EndOfChunk(); });
  }
  // No line end after the line start in this chunk: its last line, which
  // has none and runs to the end of the file (cut carefully), or the first
  // line of the next chunk.
  [[gnu::noinline]] std::string_view EndOfChunk();
  [[gnu::always_inline]] void Count(std::size_t length) {
    line_bytes_ = static_cast<std::int64_t>(length) + 2;
    ++lines_read_;
    bytes_read_ += line_bytes_;
  }
  // Moves to the next chunk; false when the file has ended.
  bool Advance();
  bool NothingFollows();
  void Enter(std::shared_ptr<const LineChunk> chunk);
  // The writing thread's cursor met a chunk let go: throws.
  [[noreturn]] void Gone();

  ChunkWindow& window_;
  const bool releases_;           // the writing thread's cursor lets chunks go
  std::int64_t last_index_ = -1;  // -1: no limit
  std::int64_t index_ = -1;
  std::shared_ptr<const LineChunk> chunk_;
  std::shared_ptr<const LineChunk> peeked_;  // the next chunk, once the end test has looked
  bool past_end_ = false;
  bool cut_off_ = false;
  const char* bytes_ = nullptr;
  std::size_t size_ = 0;
  LineCutter cut_;
  std::uint32_t line_start_ = 0;
  std::int64_t lines_read_ = 0;
  std::int64_t bytes_read_ = 0;
  std::int64_t line_bytes_ = 0;
  std::int64_t cut_before_line_ = 0;
};

}  // namespace talmo
