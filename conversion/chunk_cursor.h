#pragma once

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
    if (pos_ >= size_ && !Advance()) {
      // Reading past the end gives empty lines.
      Count(0);
      line = SplitLine(std::string_view{});
      return true;
    }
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

  // The current line from pos_, which is inside the chunk.
  [[gnu::always_inline]] std::string_view CutLine() {
    while (end_bits_ == 0) {
      scan_ += kScan;
      if (scan_ >= size_) return LastLine();
      // The second byte of a pair may be the first of these 64, already taken.
      end_bits_ = LineEndBits(bytes_ + scan_) & ~std::uint64_t{pos_ > scan_};
    }
    const std::size_t at = scan_ + static_cast<std::size_t>(__builtin_ctzll(end_bits_));
    if (at >= size_) return LastLine();
    end_bits_ &= end_bits_ - 1;
    const std::size_t start = pos_;
    line_start_ = static_cast<std::uint32_t>(start);
    std::size_t length = at - start;
    if (length > kMaxLine) length = kMaxLine;  // the rest of a long line is skipped
    pos_ = at + 1;
    // A chunk never ends inside a pair, so its other byte is in this chunk.
    if (pos_ < size_ && IsLineEndPair(bytes_ + at)) {
      ++pos_;
      end_bits_ &= end_bits_ - 1;  // its bit, when it is among these 64
    }
    Count(length);
    return {bytes_ + start, length};
  }
  // The chunk's last line has no line end: it runs to the end of the file.
  std::string_view LastLine();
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
