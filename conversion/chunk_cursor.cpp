#include "conversion/chunk_cursor.h"

#include <stdexcept>

namespace talmo {

ChunkCursor::ChunkCursor(ChunkWindow& window) : window_(window), releases_(true) {
  cut_.SetLongLines(window.LongLines());
}

ChunkCursor::ChunkCursor(ChunkWindow& window, std::int64_t index, std::shared_ptr<const LineChunk> chunk,
                         std::int64_t last_index)
    : window_(window), releases_(false), last_index_(last_index), index_(index - 1) {
  cut_.SetLongLines(window.LongLines());
  Enter(std::move(chunk));
}

void ChunkCursor::Enter(std::shared_ptr<const LineChunk> chunk) {
  ++index_;
  chunk_ = std::move(chunk);
  bytes_ = chunk_->bytes.data();
  size_ = chunk_->size;
  cut_.Aim(bytes_, 0, size_);
  if (releases_) window_.ReleaseBefore(index_);
}

bool ChunkCursor::Advance() {
  if (past_end_ || cut_off_) return false;
  std::shared_ptr<const LineChunk> next = std::move(peeked_);
  if (next == nullptr) {
    if (last_index_ >= 0 && index_ + 1 > last_index_) {
      cut_off_ = true;
      return false;
    }
    ChunkWindow::Lookup found = window_.Get(index_ + 1);
    if (found.state == ChunkWindow::State::kGone) {
      if (releases_) Gone();
      cut_off_ = true;
      return false;
    }
    if (found.state == ChunkWindow::State::kPastEnd) {
      past_end_ = true;
      return false;
    }
    next = std::move(found.chunk);
  }
  Enter(std::move(next));
  return true;
}

bool ChunkCursor::NothingFollows() {
  if (past_end_) return true;
  // Past the limit, the next line read tells.
  if (peeked_ != nullptr || cut_off_ || (last_index_ >= 0 && index_ + 1 > last_index_)) return false;
  ChunkWindow::Lookup found = window_.Get(index_ + 1);
  if (found.state == ChunkWindow::State::kGone) {
    if (releases_) Gone();
    return false;  // the next line read tells
  }
  if (found.state == ChunkWindow::State::kPastEnd) return true;
  peeked_ = std::move(found.chunk);
  return false;
}

void ChunkCursor::Gone() {
  // Only the writing thread lets chunks go, and only those behind it: a
  // chunk gone before it read it is a fault of the walk, which must not
  // read on as though the file had ended there.
  throw std::logic_error("a chunk was let go before the writing thread read it");
}

std::string_view ChunkCursor::EndOfChunk() {
  if (cut_.Pos() >= size_) {
    // Reading past the end gives empty lines.
    if (!Advance()) return {};
    return UncountedLine();
  }
  const std::string_view line = cut_.CutCarefully(bytes_, size_, true);
  cut_.Aim(bytes_, size_, size_);
  return line;
}

void ChunkCursor::MoveTo(LinePlace place, IndexLine& line) {
  while (index_ < place.chunk) {
    if (!Advance()) return;  // not reached for a place inside the file
  }
  cut_.Aim(bytes_, place.offset, size_);
  line = SplitLine(CutLine());
}

}  // namespace talmo
