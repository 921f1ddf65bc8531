#pragma once

// The writing thread's walk of one kind, with the threads beside it: each
// kind is compiled on its own (threaded_igi.cpp, threaded_ssdi.cpp), so
// that the compiler inlines as much into each walk as into the
// line-by-line one. The conversion threads' walk is share_walk.h, the
// agreement with it share_agreement.h, who converts which chunk
// chunk_claims.h.
#include "conversion/threaded_conversion.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "config/output_formats.h"
#include "conversion/chunk_claims.h"
#include "conversion/chunk_cursor.h"
#include "conversion/chunk_window.h"
#include "conversion/hand_on.h"
#include "conversion/record_kinds.h"
#include "conversion/recycler.h"
#include "conversion/share_agreement.h"
#include "conversion/share_board.h"
#include "conversion/share_walk.h"
#include "input/input_channel.h"

namespace talmo {

namespace {

// Chunks read ahead: one for each thread and one more, and at least six,
// so that with one conversion thread it can read on to the end of its
// share while the writing thread converts the chunk before. Each chunk in
// the window can hold a share's results too, so the window bounds the peak
// memory: a chunk more took about 0.4 MB for a few per cent of speed at
// most, on some output types.
inline std::size_t WindowChunks(const ThreadPlan& plan) {
  const std::size_t chosen =
      plan.window != 0 ? plan.window : std::max<std::size_t>(6, static_cast<std::size_t>(plan.threads) + 1);
  return std::max<std::size_t>(2, chosen);
}

// The writing thread's lines: every line counted, the progress shown and
// the stop asked after each.
class WritingLines {
 public:
  WritingLines(ChunkWindow& window, StopSignal& stop, ProgressMeter& meter)
      : cursor_(window), stop_(stop), can_stop_(stop.CanStop()), meter_(meter) {}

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
    meter_.Show(cursor_.LinesRead(), cursor_.BytesRead(), cursor_.LinesCut());
  }
  ChunkCursor& Cursor() { return cursor_; }

 private:
  ChunkCursor cursor_;
  StopSignal& stop_;
  const bool can_stop_;
  ProgressMeter& meter_;
  int until_show_ = ProgressMeter::kLinesPerShow;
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
        rows_stand_alone_(RowsStandAlone(file.settings.OutputType)),
        window_(WindowChunks(plan), file.input.LongLines()),
        claims_(plan.writing_share, WindowChunks(plan)),
        shares_(file, window_, board_, plan.chunk_bytes, rows_stand_alone_),
        agreement_(board_, claims_, shares_) {}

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
    for (int i = 0; i < plan_.threads; ++i)
      threads_.emplace_back([this] {
        while (shares_.ConvertOne(claims_.Next())) {
        }
      });

    WritingLines lines(window_, file_.stop, meter_);
    typename Kind::template Rules<WritingLines> rules(lines, output);
    WalkEnd end = rules.Start() ? WalkEnd::kBetweenEntries : WalkEnd::kStopped;
    // Between two entries, where a conversion thread's walk agrees from
    // there on, that walk's entries are handed to the file's output and the
    // walk starts again where that thread's ended.
    ChunkCursor& cursor = lines.Cursor();
    const auto agrees = [this, &cursor](const IndexLine&) { return Agrees(cursor); };
    while (end == WalkEnd::kBetweenEntries) {
      end = rules.Run(agrees);
      if (end != WalkEnd::kBetweenEntries) break;
      const ShareRun run = agreement_.Take();
      HandOn(run, output);
      cursor.CountRead(run.lines, run.bytes, run.cut);
      if (run.to_end) {
        output.Trailer();
        end = WalkEnd::kInputEnded;
        break;
      }
      IndexLine line;
      cursor.MoveTo(run.next, line);
      rules.Start(line);
    }
    lines.Show();
    return end;
  }

 private:
  [[gnu::noinline]] bool Agrees(const ChunkCursor& cursor) { return agreement_.Agrees(cursor.Place()); }

  // Hands what `run` made on to the file's output and counts it.
  void HandOn(const ShareRun& run, typename Kind::RecordOutput& output) {
    if (rows_stand_alone_) {
      HandOnRowBytes(run.result->rows, run.first_row, run.made, writer_, meter_.Counts());
    } else {
      MadeEntries::Reader reader = run.result->entries.ReadFrom(run.entries_at);
      HandOnEntries<Kind>(reader, run.entries, run.made, output, record_);
    }
  }

  const FileToConvert& file_;
  typename Kind::Writer& writer_;
  ProgressMeter& meter_;
  const ThreadPlan plan_;
  // Whether the file's rows stand alone (config/output_formats.h): the
  // conversion threads then make the rows' bytes, else they keep the
  // records.
  const bool rows_stand_alone_;
  // Chunks come back here when let go, for the next ones.
  Recycler<LineChunk> chunks_{[] { return std::make_unique<LineChunk>(0); }};
  ChunkWindow window_;
  ShareBoard<ShareResult> board_;
  ChunkClaims claims_;
  ShareWalk<Kind> shares_;
  ShareAgreement agreement_;
  typename Kind::Record record_;  // the entries taken, one at a time
  std::vector<std::thread> threads_;
};

}  // namespace

template <typename Kind>
WalkEnd ConvertOnThreads(const FileToConvert& file, typename Kind::Writer& writer, ProgressMeter& meter,
                         const ThreadPlan& plan) {
  return ThreadedConversion<Kind>(file, writer, meter, plan).Run();
}

}  // namespace talmo
