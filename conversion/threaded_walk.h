#pragma once

// The threaded conversion's workings, for one kind at a time: each kind is
// compiled on its own (threaded_igi.cpp, threaded_ssdi.cpp), so that the
// compiler inlines as much into each walk as into the line-by-line one.
#include "conversion/threaded_conversion.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "conversion/chunk_cursor.h"
#include "conversion/chunk_window.h"
#include "conversion/made_entries.h"
#include "conversion/record_kinds.h"
#include "conversion/recycler.h"
#include "conversion/row_bytes.h"
#include "conversion/share_board.h"
#include "input/input_channel.h"

namespace talmo {

namespace {

// A line a conversion thread's walk met between two entries, with what the
// walk had done before it.
struct ShareMark {
  LinePlace place;          // where the line starts
  std::int64_t line_bytes;  // the bytes counted for the line itself
  // The lines read before it and their bytes; those cut before it, and
  // with it.
  std::int64_t lines_before;
  std::int64_t bytes_before;
  std::int64_t cut_before;
  std::int64_t cut_through;
  // The entries handed on before it, and where the next one is kept.
  std::size_t entries_before;
  std::size_t entries_at;
  // The rows, births and marriages the walk made before it (when it made
  // rows).
  std::int64_t rows_before;
  std::int64_t births_before;
  std::int64_t marriages_before;
};

// What a conversion thread made of its chunk.
struct ShareResult {
  std::vector<ShareMark> marks;  // in line order
  bool reached_end = false;      // the walk went on to the end of the input
  // The lines the whole walk read, from the chunk's first line, and their bytes.
  std::int64_t lines_read = 0;
  std::int64_t bytes_read = 0;
  std::int64_t lines_cut = 0;
  MadeEntries entries;
  // Or the rows' bytes, when the file's rows stand alone.
  RowBytes rows;
  // The rows (as records), births and marriages the whole walk made, when
  // it made rows.
  ProgressCounts made;
  std::exception_ptr failure;

  // Empty again, keeping the room.
  void Clear() {
    marks.clear();
    reached_end = false;
    lines_read = bytes_read = lines_cut = 0;
    entries.Clear();
    rows.Clear();
    made = {};
    failure = nullptr;
  }
};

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
class ThreadedConversion {
 public:
  ThreadedConversion(const FileToConvert& file, typename Kind::Writer& writer, ProgressMeter& meter,
                     const ThreadPlan& plan)
      : file_(file),
        writer_(writer),
        meter_(meter),
        plan_(plan),
        window_chunks_(std::max<std::size_t>(2, plan.window != 0 ? plan.window : DefaultWindow(plan.threads))),
        window_(window_chunks_, file.input.LongLines()),
        rows_stand_alone_(RowsStandAlone(file.settings.OutputType)) {}

  // Chunks read ahead: one for each thread and one more, and at least six,
  // so that with one conversion thread it can read on to the end of its
  // share while this thread converts the chunk before. Each chunk in the
  // window can hold a share's results too, so the window bounds the peak
  // memory: a chunk more took about 0.4 MB for a few per cent of speed at
  // most, on some output types.
  static std::size_t DefaultWindow(int threads) {
    return std::max<std::size_t>(6, static_cast<std::size_t>(threads) + 1);
  }

  ~ThreadedConversion() {
    // Reached as well when the writing ends the program early: every thread
    // is told to stop and waited for before the channels go.
    window_.Cancel();
    board_.Cancel();
    for (std::thread& thread : threads_) thread.join();
  }

  WalkEnd Run() {
    typename Kind::RecordOutput output = Kind::MakeOutput(writer_, file_.settings, meter_.Counts());
    threads_.emplace_back([this] { ReadChunks(file_.input, window_, plan_.chunk_bytes, chunks_); });
    for (int i = 0; i < plan_.threads; ++i) threads_.emplace_back([this] { ConvertShares(); });

    WritingLines lines(*this);
    typename Kind::template Rules<WritingLines> rules(lines, output);
    WalkEnd end = rules.Start() ? WalkEnd::kBetweenEntries : WalkEnd::kStopped;
    // Between two entries, where a conversion thread's walk agrees from
    // there on, its entries are handed to the file's output and the walk
    // starts again where that thread's ended.
    while (end == WalkEnd::kBetweenEntries) {
      end = rules.Run([&lines](const IndexLine&) { return lines.AgreesWithAShare(); });
      if (end != WalkEnd::kBetweenEntries) break;
      IndexLine line;
      if (lines.TakeShare(output, line)) {
        output.Trailer();
        end = WalkEnd::kInputEnded;
        break;
      }
      rules.Start(line);
    }
    lines.Show();
    return end;
  }

 private:
  // This thread's lines: every line counted, the stop asked after each;
  // between two entries, whether a conversion thread's walk agrees from
  // there, and its entries taken.
  class WritingLines {
   public:
    explicit WritingLines(ThreadedConversion& conversion)
        : conversion_(conversion),
          cursor_(conversion.window_),
          stop_(conversion.file_.stop),
          can_stop_(stop_.CanStop()) {}

    [[gnu::always_inline]] bool Next(IndexLine& line) {
      cursor_.Next(line);
      if (--until_show_ == 0) Show();
      if (can_stop_ && stop_.Pending()) {
        Show();
        if (stop_.StopRequested()) return false;
      }
      return true;
    }
    bool AtEnd() { return cursor_.AtEnd(); }
    void Show() {
      until_show_ = ProgressMeter::kLinesPerShow;
      conversion_.meter_.Show(cursor_.LinesRead(), cursor_.BytesRead(), cursor_.LinesCut());
    }

    // At a line met between two entries: true when the conversion thread
    // of its chunk met it so too, with more of its walk after it; TakeShare
    // then takes that walk's entries from there.
    [[gnu::noinline]] bool AgreesWithAShare() {
      const LinePlace here = cursor_.Place();
      if (here.chunk != chunk_) EnterChunk(here.chunk);
      // A chunk this thread walks itself, or one whose result is gone.
      if (result_ == nullptr) return false;
      // Only the conversion thread of this chunk can have met this line
      // between entries with more to come: the share of the chunk before
      // ends at the first such line here.
      const auto& marks = result_->marks;
      const auto mark = std::lower_bound(marks.begin(), marks.end(), here,
                                         [](const ShareMark& m, const LinePlace& at) { return m.place < at; });
      if (mark == marks.end() || mark->place != here) return false;
      if (!result_->reached_end && marks.back().place <= here) return false;
      mark_ = static_cast<std::size_t>(mark - marks.begin());
      return true;
    }

    // Takes the agreeing walk's entries from the mark AgreesWithAShare found
    // up to where that walk ended (a later mark's line, or the end of the
    // input) into `output`, and counts its lines. True when the input has
    // ended; else `line` is the line the walk ended at, now the current one.
    bool TakeShare(typename Kind::RecordOutput& output, IndexLine& line) {
      const std::shared_ptr<ShareResult> result = std::move(result_);
      const ShareMark& mark = result->marks[mark_];
      const bool to_end = result->reached_end;
      const ShareMark* const last = to_end ? nullptr : &result->marks.back();
      const std::size_t entries = (to_end ? result->entries.Count() : last->entries_before) - mark.entries_before;
      if (conversion_.rows_stand_alone_) {
        HandOnRowBytes(result->rows, static_cast<std::size_t>(mark.rows_before), Made(*result, mark, last),
                       conversion_.writer_, conversion_.meter_.Counts());
      } else {
        MadeEntries::Reader reader = result->entries.ReadFrom(mark.entries_at);
        Kind::HandOn(reader, entries, output, record_);
      }
      const std::int64_t lines_end = to_end ? result->lines_read : last->lines_before;
      const std::int64_t bytes_end = to_end ? result->bytes_read : last->bytes_before;
      const std::int64_t cut_end = to_end ? result->lines_cut : last->cut_before;
      // The mark's own line is read here already.
      cursor_.CountRead(lines_end - mark.lines_before - 1, bytes_end - mark.bytes_before - mark.line_bytes,
                        cut_end - mark.cut_through);
      if (to_end) return true;
      cursor_.MoveTo(last->place, line);
      return false;
    }

   private:
    // What the walk of `result` made from `mark` on, to `last` (null: to its
    // end).
    static MadeCounts Made(const ShareResult& result, const ShareMark& mark, const ShareMark* last) {
      const ProgressCounts& end = result.made;
      if (last == nullptr)
        return {end.records - mark.rows_before, end.births - mark.births_before, end.marriages - mark.marriages_before};
      return {last->rows_before - mark.rows_before, last->births_before - mark.births_before,
              last->marriages_before - mark.marriages_before};
    }

    // At the first line between entries in chunk `chunk`: decides whether
    // this thread walks the chunk itself or takes a conversion thread's
    // entries for it, waiting for them if need be.
    void EnterChunk(std::int64_t chunk) {
      chunk_ = chunk;
      result_ = nullptr;
      ShareBoard<ShareResult>& board = conversion_.board_;
      // Results of chunks before this one are of no more use.
      board.DropBefore(chunk);
      while (!own_.empty() && own_.front() < chunk) own_.pop_front();
      const WritingThreadShare share = conversion_.plan_.writing_share;
      if (share != WritingThreadShare::kNever) ClaimUpTo(chunk);
      if (!own_.empty() && own_.front() == chunk) return;
      // The next free chunk is walked here while the conversion threads go on.
      if (share == WritingThreadShare::kEveryOther && own_.empty()) ClaimNext();
      if (share == WritingThreadShare::kSharesWhileWaiting) {
        // Rather than wait for a conversion thread, this thread converts the
        // chunk after as they do, when nobody has taken it.
        while (!board.Posted(chunk, result_)) {
          if (!ConvertShareAhead(chunk)) {
            result_ = board.Wait(chunk);
            break;
          }
        }
      } else if (!board.Posted(chunk, result_)) {
        result_ = board.Wait(chunk);
      }
      if (result_ != nullptr && result_->failure) std::rethrow_exception(result_->failure);
    }

    // Takes chunk `chunk` for this thread when no conversion thread has
    // taken it (nor any after it); those before it are passed already.
    void ClaimUpTo(std::int64_t chunk) {
      std::int64_t next = conversion_.next_chunk_.load();
      while (next <= chunk) {
        if (conversion_.next_chunk_.compare_exchange_weak(next, chunk + 1)) {
          own_.push_back(chunk);
          return;
        }
      }
    }
    // While this thread waits at chunk `chunk`, converts the chunk after it
    // as a conversion thread would, when nobody has taken it and the window
    // lets it read the chunk after that too; false when there is none such.
    // A chunk further on is left to the conversion threads: this thread
    // would keep them waiting for it to take their entries.
    bool ConvertShareAhead(std::int64_t chunk) {
      const auto window = static_cast<std::int64_t>(conversion_.window_chunks_);
      const std::int64_t limit = chunk + std::min<std::int64_t>(2, window - 1);
      std::int64_t next = conversion_.next_chunk_.load();
      while (next < limit) {
        if (conversion_.next_chunk_.compare_exchange_weak(next, next + 1)) return conversion_.ConvertOneShare(next);
      }
      return false;
    }
    // Takes the next chunk no conversion thread has taken yet.
    void ClaimNext() { own_.push_back(conversion_.next_chunk_.fetch_add(1)); }

    ThreadedConversion& conversion_;
    ChunkCursor cursor_;
    StopSignal& stop_;
    const bool can_stop_;
    int until_show_ = ProgressMeter::kLinesPerShow;
    std::int64_t chunk_ = -1;              // of the last line between entries
    std::shared_ptr<ShareResult> result_;  // the conversion thread's result for it
    std::size_t mark_ = 0;                 // of the line agreed on, in result_
    std::deque<std::int64_t> own_;         // chunks this thread walks itself, in order
    typename Kind::Record record_;         // the entries taken, one at a time
  };

  // A conversion thread: takes the chunks in order, one at a time.
  void ConvertShares() {
    while (ConvertOneShare(next_chunk_.fetch_add(1))) {
    }
  }

  // Converts chunk `index` as a conversion thread does and posts what it
  // made; false when there is nothing more to convert.
  bool ConvertOneShare(std::int64_t index) {
    ChunkWindow::Lookup found;
    try {
      found = window_.Get(index);
    } catch (...) {
      return false;  // cancelled, or the reading failed: the writing thread reports it
    }
    if (found.state == ChunkWindow::State::kPastEnd) return false;
    std::shared_ptr<ShareResult> result = results_.Take();
    result->Clear();
    if (found.state == ChunkWindow::State::kHere) {
      try {
        ConvertShare(index, std::move(found.chunk), *result);
      } catch (const WalkCancelled&) {
        return false;
      } catch (...) {
        result->failure = std::current_exception();
      }
    }
    board_.Post(index, std::move(result));
    return true;
  }

  void ConvertShare(std::int64_t index, std::shared_ptr<const LineChunk> chunk, ShareResult& result) {
    ShareLines lines(window_, index, std::move(chunk));
    ChunkCursor& cursor = lines.Cursor();
    // The walk starts at the chunk's first level-0 line.
    IndexLine line;
    do {
      cursor.Next(line);
    } while (line.Level != 0 && cursor.ChunkIndex() == index && !cursor.CutOff());
    if (cursor.ChunkIndex() == index && !cursor.CutOff()) {
      if (rows_stand_alone_) {
        // The rows are made here, by a writer of the file's format on a sink
        // of this share's, and kept as bytes.
        RowBytesSink own_sink;
        own_sink.Into(result.rows);
        const std::unique_ptr<typename Kind::Writer> own_writer = Kind::MakeWriter(
            file_.writers,
            {own_sink, file_.settings, file_.clock, nullptr, file_.characters, {}, file_.output_name, file_.fs});
        StandAloneRows<typename Kind::Record> rows(*own_writer, result.rows);
        typename Kind::RecordOutput output = Kind::MakeOutput(rows, file_.settings, result.made);
        WalkShare(index, lines, line, output, result);
      } else {
        typename Kind::Keeping output(result.entries);
        WalkShare(index, lines, line, output, result);
      }
    }
    result.lines_read = cursor.LinesRead();
    result.bytes_read = cursor.BytesRead();
    result.lines_cut = cursor.LinesCut();
  }

  // Walks a share from its first level-0 line, `line`, into `output`.
  // Every line between entries is noted; the walk ends at the first in the
  // next chunk.
  void WalkShare(std::int64_t index, ShareLines& lines, const IndexLine& line, typename Kind::Output& output,
                 ShareResult& result) {
    ChunkCursor& cursor = lines.Cursor();
    typename Kind::template Rules<ShareLines> rules(lines, output);
    rules.Start(line);
    const WalkEnd end = rules.Run([&](const IndexLine&) {
      const LinePlace place = cursor.Place();
      const std::int64_t line_bytes = cursor.LineBytes();
      const std::int64_t cut = cursor.LinesCut();
      result.marks.push_back({place, line_bytes, cursor.LinesRead() - 1, cursor.BytesRead() - line_bytes,
                              cut - (cursor.LineWasCut() ? 1 : 0), cut, result.entries.Count(), result.entries.End(),
                              result.made.records, result.made.births, result.made.marriages});
      return place.chunk > index;
    });
    result.reached_end = end == WalkEnd::kInputEnded;
  }

  const FileToConvert& file_;
  typename Kind::Writer& writer_;
  ProgressMeter& meter_;
  const ThreadPlan plan_;
  // Chunks and results come back here when let go, for the next ones.
  Recycler<LineChunk> chunks_{[] { return std::make_unique<LineChunk>(0); }};
  // A share's entries take room for half its chunk from the start (kept
  // entries are smaller than their lines): grown by doubling from nothing
  // on whichever thread fills it, the room would be spread over every
  // thread's heap.
  // Rows' bytes are kept in the same way, at twice the chunk (a row is
  // mostly wider than its lines).
  Recycler<ShareResult> results_{[this] {
    auto result = std::make_unique<ShareResult>();
    if (rows_stand_alone_)
      result->rows.bytes.reserve(plan_.chunk_bytes * 2);
    else
      result->entries.Reserve(plan_.chunk_bytes / 2);
    return result;
  }};
  const std::size_t window_chunks_;
  ChunkWindow window_;
  // Whether the file's rows stand alone: the conversion threads then make
  // the rows' bytes, else they keep the records.
  const bool rows_stand_alone_;
  ShareBoard<ShareResult> board_;
  std::atomic<std::int64_t> next_chunk_{0};
  std::vector<std::thread> threads_;
};

}  // namespace

template <typename Kind>
WalkEnd ConvertOnThreads(const FileToConvert& file, typename Kind::Writer& writer, ProgressMeter& meter,
                         const ThreadPlan& plan) {
  return ThreadedConversion<Kind>(file, writer, meter, plan).Run();
}

}  // namespace talmo
