#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string_view>

#include "conversion/chunk_window.h"
#include "input/line_grammar.h"
#include "input/line_end_scan.h"

// Lines from a chunk window, cut and read one by one exactly as the input
// file's line reading gives them: a line ends at CR, at LF, or at a CR LF or
// LF CR pair, gives at most 255 characters, and reading past
// the end gives empty lines; the end test is true when nothing follows the
// current line. Every line read is counted, with two bytes for its line end,
// as the input channel counts them.
namespace talmo {

// Thrown when a conversion thread would need a line beyond its share.
struct ShareEnded {};

class ChunkCursor {
 public:
  // Before the first line of the file; lets chunks go as it passes them.
  explicit ChunkCursor(ChunkWindow& window);
  // Before the first line of `chunk` (number `index`); may read on into the
  // chunks up to `last_index`, no further (ShareEnded).
  ChunkCursor(ChunkWindow& window, std::int64_t index, std::shared_ptr<const LineChunk> chunk,
              std::int64_t last_index);

  [[gnu::always_inline]] bool Next(IndexLine& line) {
    line = SplitLine(CutLine());
    return true;
  }
  bool AtEnd() { return pos_ >= size_ && NothingFollows(); }

  // Where the current line starts.
  LinePlace Place() const { return {index_, line_start_}; }
  std::int64_t ChunkIndex() const { return index_; }
  std::int64_t LinesRead() const { return lines_read_; }
  std::int64_t BytesRead() const { return bytes_read_; }
  // The bytes counted for the current line.
  std::int64_t LineBytes() const { return line_bytes_; }
  // Counts lines read by another cursor.
  void CountRead(std::int64_t lines, std::int64_t bytes) {
    lines_read_ += lines;
    bytes_read_ += bytes;
  }
  // Makes the line at `place` (a line start at or after the current line)
  // the current one, reading and counting it; the lines before it are
  // counted with CountRead.
  void MoveTo(LinePlace place, IndexLine& line);

 private:
  static constexpr std::size_t kMaxLine = 255;
  static constexpr std::size_t kScan = kLineEndScanBytes;

  // The next line, reading on into the next chunk at the end of this one
  // (reading past the end of the file gives empty lines). The members are
  // read once and written once: each line costs a few loads and stores, not
  // one for every step. No CR or LF stands in the chunk's room after its
  // bytes (line_chunk.h), so a line end found is always inside
  // the chunk and the byte after it can always be looked at.
  [[gnu::always_inline]] std::string_view CutLine() {
    const std::size_t pos = pos_;
    std::uint64_t bits = end_bits_;
    std::size_t at;
    std::size_t length;
    if (bits != 0) {
      // In the 64 bytes the line starts in: it is shorter than 255.
      at = scan_ + static_cast<unsigned>(std::countr_zero(bits));
      length = at - pos;
    } else {
      std::size_t scan = scan_;
      do {
        scan += kScan;
        if (scan >= size_) return EndOfChunk();
        // The second byte of a pair may be the first of these 64, already taken.
        bits = LineEndBits(bytes_ + scan) & ~std::uint64_t{pos > scan};
      } while (bits == 0);
      scan_ = scan;
      at = scan + static_cast<unsigned>(std::countr_zero(bits));
      length = at - pos;
      if (length > kMaxLine) length = kMaxLine;  // the rest of a long line is skipped
    }
    bits &= bits - 1;
    // A chunk never ends inside a pair, so its other byte is in this chunk.
    if (IsLineEndPair(bytes_ + at)) {
      pos_ = at + 2;
      bits &= bits - 1;  // its bit, when it is among these 64
    } else {
      pos_ = at + 1;
    }
    end_bits_ = bits;
    line_start_ = static_cast<std::uint32_t>(pos);
    Count(length);
    return {bytes_ + pos, length};
  }
  // No line end after pos_ in this chunk: its last line, which has none and
  // runs to the end of the file, or the first line of the next chunk.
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

  ChunkWindow& window_;
  const bool releases_;                 // the writing thread's cursor lets chunks go
  std::int64_t last_index_ = -1;        // -1: no limit
  std::int64_t index_ = -1;
  std::shared_ptr<const LineChunk> chunk_;
  std::shared_ptr<const LineChunk> peeked_;  // the next chunk, once the end test has looked
  bool past_end_ = false;
  const char* bytes_ = nullptr;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  std::uint32_t line_start_ = 0;
  // The CRs and LFs at or after pos_ in the 64 bytes from scan_.
  std::size_t scan_ = 0;
  std::uint64_t end_bits_ = 0;
  std::int64_t lines_read_ = 0;
  std::int64_t bytes_read_ = 0;
  std::int64_t line_bytes_ = 0;
};

}  // namespace talmo
