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
#include <thread>
#include <utility>
#include <vector>

#include "conversion/chunk_cursor.h"
#include "conversion/chunk_window.h"
#include "conversion/made_rows.h"
#include "conversion/record_kinds.h"
#include "conversion/recycler.h"
#include "conversion/share_board.h"
#include "input/input_channel.h"

namespace talmo {

namespace {

// A checkpoint a conversion thread met, with what its walk had done before
// the checkpoint's line.
struct CheckpointMark {
  LinePlace place;          // where its line starts
  std::int64_t line_bytes;  // the bytes of its own line
  // The lines read before it and their bytes, and the records (the rows
  // made), births and marriages finished before it.
  ProgressCounts before;
};

// What a conversion thread made of its chunk.
struct ShareResult {
  std::vector<CheckpointMark> checkpoints;  // in line order
  bool reached_end = false;                 // the walk went on to the end of the input
  // By the whole walk, from the chunk's first line: its output counts the
  // records, births and marriages here.
  ProgressCounts made;
  MadeRows rows;
  std::exception_ptr failure;

  // Empty again, keeping the room.
  void Clear() {
    checkpoints.clear();
    reached_end = false;
    made = ProgressCounts{};
    rows.Clear();
    failure = nullptr;
  }
};

// A conversion thread's writer: every record it writes is a row of its own.
// Once the file is full (`file_full`), its rows stay empty: the file takes
// no later row.
template <typename Record>
class RowEndingWriter final : public RecordWriter<Record> {
 public:
  RowEndingWriter(RecordWriter<Record>& writer, MadeRows& rows, const std::atomic<bool>& file_full)
      : writer_(writer), rows_(rows), file_full_(file_full) {}
  void WriteHeader() override { writer_.WriteHeader(); }
  void WriteRecord(const Record& record, RecordPlace place) override {
    if (!file_full_.load(std::memory_order_relaxed)) writer_.WriteRecord(record, place);
    rows_.EndRow();
  }
  void WriteTrailer(std::int64_t) override {}  // the file's writer writes the trailer

 private:
  RecordWriter<Record>& writer_;
  MadeRows& rows_;
  const std::atomic<bool>& file_full_;
};

// A conversion thread's lines: its chunk (number `own_chunk`) and the next
// one. The share ends at the first checkpoint in the next chunk. The cursor
// is the lines' own, so that reading a line reaches it without a pointer.
class ShareLines {
 public:
  static constexpr bool kCheckpoints = true;

  ShareLines(ChunkWindow& window, std::int64_t own_chunk, std::shared_ptr<const LineChunk> chunk,
             ShareResult& result)
      : cursor(window, own_chunk, std::move(chunk), own_chunk + 1), result_(result), own_chunk_(own_chunk) {}
  [[gnu::always_inline]] bool Next(IndexLine& line) { return cursor.Next(line); }
  bool AtEnd() { return cursor.AtEnd(); }
  [[gnu::noinline]] talmo::Checkpoint Checkpoint(IndexLine&) {
    const LinePlace place = cursor.Place();
    const std::int64_t line_bytes = cursor.LineBytes();
    ProgressCounts before = result_.made;
    before.lines_read = cursor.LinesRead() - 1;
    before.bytes_read = cursor.BytesRead() - line_bytes;
    result_.checkpoints.push_back({place, line_bytes, before});
    return place.chunk > own_chunk_ ? Checkpoint::kEndShare : Checkpoint::kGoOn;
  }

  ChunkCursor cursor;

 private:
  ShareResult& result_;
  std::int64_t own_chunk_;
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
        window_(window_chunks_) {}

  // Chunks read ahead: one for each thread and two more, and at least six,
  // so that with one conversion thread it can read on to the end of its
  // share while this thread converts the chunk before (measured: up to a
  // fifth faster than with three).
  static std::size_t DefaultWindow(int threads) {
    return std::max<std::size_t>(6, static_cast<std::size_t>(threads) + 2);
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
    const WalkEnd end = rules.Start() ? rules.Run() : WalkEnd::kStopped;
    lines.Show();
    return end;
  }

 private:
  // This thread's lines: every line counted, the stop asked after each; at
  // a checkpoint, the rows of a conversion thread whose walk agrees from
  // there are taken, and the walk goes on where that thread's ended.
  class WritingLines {
   public:
    static constexpr bool kCheckpoints = true;

    explicit WritingLines(ThreadedConversion& conversion)
        : conversion_(conversion), cursor_(conversion.window_), stop_(conversion.file_.stop),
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
      conversion_.meter_.Show(cursor_.LinesRead(), cursor_.BytesRead());
    }

    [[gnu::noinline]] talmo::Checkpoint Checkpoint(IndexLine& line) {
      const LinePlace here = cursor_.Place();
      if (here.chunk != chunk_) EnterChunk(here.chunk);
      // A chunk this thread walks itself, or one whose result is gone.
      if (result_ == nullptr) return Checkpoint::kGoOn;
      // Only the conversion thread of this chunk can have met this line as
      // a checkpoint with more to come: the share of the chunk before ends
      // at its first checkpoint here.
      const std::shared_ptr<ShareResult> result = result_;
      const auto& marks = result->checkpoints;
      auto mark = std::lower_bound(marks.begin(), marks.end(), here,
                                   [](const CheckpointMark& m, const LinePlace& at) { return m.place < at; });
      if (mark == marks.end() || mark->place != here) return Checkpoint::kGoOn;
      if (result->reached_end) {
        if (!Take(result, *mark, result->made)) return Checkpoint::kGoOn;
        Show();
        return Checkpoint::kFinished;
      }
      const CheckpointMark& last = marks.back();
      if (last.place <= here) return Checkpoint::kGoOn;
      if (!Take(result, *mark, last.before)) return Checkpoint::kGoOn;
      // The walk goes on in a later chunk: only the file's writer thread
      // still needs these rows.
      result_ = nullptr;
      cursor_.MoveTo(last.place, line);
      return Checkpoint::kMoved;
    }

   private:
    // Takes what the share made from `mark` up to the moment `end` (before
    // a later checkpoint's line, or the end of its walk) into the file: the
    // rows with the file's numbers, then the counts of the lines and
    // entries. False when the rows cannot be taken as made (a share with
    // more rows than the format holds at all), to be walked here instead.
    bool Take(const std::shared_ptr<ShareResult>& result, const CheckpointMark& mark, const ProgressCounts& end) {
      MadeRows& made = result->rows;
      const ProgressCounts& from = mark.before;
      const std::int64_t row_count = end.records - from.records;
      const std::int64_t capacity = conversion_.writer_.RowCapacity();
      if (row_count > capacity) return false;
      ProgressCounts& counts = conversion_.meter_.Counts();
      const std::int64_t file_rows = counts.records;
      const std::int64_t fitting = std::clamp<std::int64_t>(capacity - file_rows, 0, row_count);
      if (fitting > 0) {
        const auto first = static_cast<std::size_t>(from.records);
        const std::size_t begin = made.RowBegin(first);
        const std::size_t end_byte = made.RowEnd(first + static_cast<std::size_t>(fitting) - 1);
        made.Renumber(begin, end_byte, file_rows - from.records);
        // The result is kept until the file's writer thread has written its bytes.
        conversion_.file_.output.PutKept(result, made.Bytes(begin, end_byte));
      }
      counts.records += row_count;
      counts.births += end.births - from.births;
      counts.marriages += end.marriages - from.marriages;
      // The mark's own line is read here already.
      cursor_.CountRead(end.lines_read - from.lines_read - 1, end.bytes_read - from.bytes_read - mark.line_bytes);
      return true;
    }

    // At the first checkpoint in chunk `chunk`: decides whether this thread
    // walks the chunk itself or takes a conversion thread's rows for it,
    // waiting for them if need be.
    void EnterChunk(std::int64_t chunk) {
      chunk_ = chunk;
      result_ = nullptr;
      ShareBoard<ShareResult>& board = conversion_.board_;
      // Results of chunks before this one are of no more use.
      board.DropBefore(chunk);
      while (!own_.empty() && own_.front() < chunk) own_.pop_front();
      // Once the file holds all the rows its format can, every later row is
      // counted, not written: the conversion threads need not make them.
      if (conversion_.meter_.Counts().records >= conversion_.writer_.RowCapacity())
        conversion_.file_full_.store(true, std::memory_order_relaxed);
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
    // would keep them waiting for it to take their rows (measured: two
    // conversion threads on three processors were up to a quarter slower so).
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
    std::int64_t chunk_ = -1;              // of the last checkpoint
    std::shared_ptr<ShareResult> result_;  // the conversion thread's result for it
    std::deque<std::int64_t> own_;         // chunks this thread walks itself, in order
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
      } catch (const ShareEnded&) {
        // The rows after its last checkpoint are not used.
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
    ShareLines lines(window_, index, std::move(chunk), result);
    ChunkCursor& cursor = lines.cursor;
    // The counts the writing thread takes are those of the lines read,
    // however the walk ends.
    struct Finish {
      ChunkCursor& cursor;
      ShareResult& result;
      ~Finish() {
        result.made.lines_read = cursor.LinesRead();
        result.made.bytes_read = cursor.BytesRead();
      }
    } finish{cursor, result};
    // The walk starts at the chunk's first level-0 line.
    IndexLine line;
    do {
      cursor.Next(line);
    } while (line.Level != 0 && cursor.ChunkIndex() == index);
    if (cursor.ChunkIndex() != index) return;

    const Settings& settings = file_.settings;
    std::unique_ptr<typename Kind::Writer> made =
        Kind::MakeWriter(file_.writers, {result.rows, settings, file_.clock, nullptr, &result.rows, file_.characters});
    // The writer's state is the file's (a worksheet's title row counts in
    // its row numbers), but its header bytes are not part of the rows.
    if (settings.WantHeaders || HeaderAlwaysWritten(settings.OutputType)) made->WriteHeader();
    result.rows.Clear();
    RowEndingWriter<typename Kind::Record> rows(*made, result.rows, file_full_);
    // Its records are counted from the start of the walk.
    typename Kind::RecordOutput output = Kind::MakeOutput(rows, settings, result.made);
    typename Kind::template Rules<ShareLines> rules(lines, output);
    rules.StartAt(line);
    if (rules.Run() == WalkEnd::kInputEnded) result.reached_end = true;
  }

  const FileToConvert& file_;
  typename Kind::Writer& writer_;
  ProgressMeter& meter_;
  const ThreadPlan plan_;
  // Chunks and results come back here when let go, for the next ones.
  Recycler<LineChunk> chunks_{[] { return std::make_unique<LineChunk>(0); }};
  // A share's rows take room for twice its chunk from the start: grown by
  // doubling on whichever thread fills it, the room would be spread over
  // every thread's heap (measured: a megabyte more at the peak).
  Recycler<ShareResult> results_{[this] {
    auto result = std::make_unique<ShareResult>();
    result->rows.Reserve(2 * plan_.chunk_bytes);
    return result;
  }};
  const std::size_t window_chunks_;
  ChunkWindow window_;
  ShareBoard<ShareResult> board_;
  std::atomic<std::int64_t> next_chunk_{0};
  // The file holds all the rows its format can: set by the writing thread,
  // which takes no later row, and read by the conversion threads.
  std::atomic<bool> file_full_{false};
  std::vector<std::thread> threads_;
};

}  // namespace

template <typename Kind>
WalkEnd ConvertOnThreads(const FileToConvert& file, typename Kind::Writer& writer, ProgressMeter& meter,
                         const ThreadPlan& plan) {
  return ThreadedConversion<Kind>(file, writer, meter, plan).Run();
}

}  // namespace talmo
