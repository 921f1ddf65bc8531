#include "conversion/share_agreement.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace talmo {

bool ShareAgreement::Agrees(LinePlace here) {
  if (here.chunk != chunk_) EnterChunk(here.chunk);
  // A chunk this thread walks itself, or one whose result is gone.
  if (result_ == nullptr) return false;
  // Only the conversion thread of this chunk can have met this line
  // between entries with more to come: the share of the chunk before ends
  // at the first such line here.
  const auto& marks = result_->marks;
  const auto mark = std::lower_bound(marks.begin(), marks.end(), here,
                                     [](const ShareMark& m, const LinePlace& at) { return m.place < at; });
  if (mark == marks.end() || mark->place != here) return false;
  if (!result_->reached_end && marks.back().place <= here) return false;
  mark_ = static_cast<std::size_t>(mark - marks.begin());
  return true;
}

ShareRun ShareAgreement::Take() {
  ShareRun run;
  const ShareResult& result = *result_;
  const ShareMark& mark = result.marks[mark_];
  run.to_end = result.reached_end;
  run.entries_at = mark.entries_at;
  run.first_row = static_cast<std::size_t>(mark.rows_before);
  std::int64_t lines_end = 0, bytes_end = 0, cut_end = 0;
  if (run.to_end) {
    run.entries = result.entries.Count() - mark.entries_before;
    run.made = {result.made.records - mark.rows_before, result.made.births - mark.births_before,
                result.made.marriages - mark.marriages_before};
    lines_end = result.lines_read;
    bytes_end = result.bytes_read;
    cut_end = result.lines_cut;
  } else {
    const ShareMark& last = result.marks.back();
    run.entries = last.entries_before - mark.entries_before;
    run.made = {last.rows_before - mark.rows_before, last.births_before - mark.births_before,
                last.marriages_before - mark.marriages_before};
    lines_end = last.lines_before;
    bytes_end = last.bytes_before;
    cut_end = last.cut_before;
    run.next = last.place;
  }
  // The mark's own line is read already.
  run.lines = lines_end - mark.lines_before - 1;
  run.bytes = bytes_end - mark.bytes_before - mark.line_bytes;
  run.cut = cut_end - mark.cut_through;
  run.result = std::move(result_);
  return run;
}

void ShareAgreement::EnterChunk(std::int64_t chunk) {
  chunk_ = chunk;
  result_ = nullptr;
  // Results of chunks before this one are of no more use.
  board_.DropBefore(chunk);
  if (claims_.WalksItself(chunk)) return;
  if (claims_.ConvertsWhileWaiting()) {
    // Rather than wait for a conversion thread, this thread converts the
    // chunk after as they do, when nobody has taken it.
    while (!board_.Posted(chunk, result_)) {
      const std::int64_t ahead = claims_.ClaimAhead(chunk);
      if (ahead < 0 || !ahead_.ConvertOne(ahead)) {
        result_ = board_.Wait(chunk);
        break;
      }
    }
  } else if (!board_.Posted(chunk, result_)) {
    result_ = board_.Wait(chunk);
  }
  if (result_ != nullptr && result_->failure) std::rethrow_exception(result_->failure);
}

}  // namespace talmo
