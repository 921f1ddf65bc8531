#include "control/parallel_conversion.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "igi/igi_converter.h"
#include "igi/igi_output.h"
#include "igi/igi_rules.h"
#include "input/byte_sink.h"
#include "input/chunk_cursor.h"
#include "input/chunk_window.h"
#include "input/input_channel.h"
#include "input/line_walk.h"
#include "input/progress_display.h"
#include "platform/cpu_budget.h"
#include "ssdi/ssdi_converter.h"
#include "ssdi/ssdi_output.h"
#include "ssdi/ssdi_rules.h"

namespace talmo {

namespace {

// Smaller inputs are over before threads would pay for their start.
bool WorthThreads(std::int64_t input_size) {
  return input_size >= 4 * static_cast<std::int64_t>(ParallelPlan{}.chunk_bytes);
}

}  // namespace

ParallelPlan BatchPlan(std::int64_t input_size) {
  // The processors are counted only for inputs that could use them: a run
  // over many small files asks the kernel nothing per file.
  if (!WorthThreads(input_size)) return ParallelPlan{};
  return BatchPlan(input_size, UsableProcessors());
}

ParallelPlan BatchPlan(std::int64_t input_size, int usable_processors) {
  ParallelPlan plan;
  // The reading and the writing thread take two processors. Measured on
  // 100 MB extracts: on one processor threads only take turns (8 to 37 %
  // slower), on two one conversion thread gains at most 8 % for a fifth
  // more CPU time; on three two conversion threads gain a quarter to two
  // fifths, one thread hardly anything.
  if (usable_processors < 3 || !WorthThreads(input_size)) return plan;
  plan.threads = std::clamp(usable_processors - 2, 2, 6);
  return plan;
}

namespace {

// The entries a conversion thread finished: their rows as its own writer
// wrote them, one entry after another.
struct EntryLog {
  std::string bytes;
  std::vector<std::uint32_t> ends;  // where each entry ends in `bytes`
  std::vector<char> kinds;          // 'B' birth, 'M' marriage, 'R' SSDI record

  std::size_t Count() const { return ends.size(); }
  std::size_t Begin(std::size_t i) const { return i == 0 ? 0 : ends[i - 1]; }
  void Close(char kind) {
    ends.push_back(static_cast<std::uint32_t>(bytes.size()));
    kinds.push_back(kind);
  }
};

struct CheckpointMark {
  LinePlace place;        // where its line starts
  std::uint32_t read;     // the lines read before it
  std::uint32_t entries;  // the entries finished before it
  std::int64_t records;   // the records written before it
};

// What a conversion thread made of its chunk.
struct ShareResult {
  std::vector<CheckpointMark> checkpoints;  // in line order
  bool reached_end = false;                 // the walk went on to the end of the input
  std::vector<std::uint8_t> lengths;        // of every line read, from the chunk's first
  std::int64_t records = 0;                 // records written, the count its writer numbers from
  EntryLog log;
  std::exception_ptr failure;

  // Empty again, keeping the room.
  void Clear() {
    checkpoints.clear();
    reached_end = false;
    lengths.clear();
    records = 0;
    log.bytes.clear();
    log.ends.clear();
    log.kinds.clear();
    failure = nullptr;
  }
};

// The conversion threads' results by chunk number, for the writing thread.
class ShareBoard {
 public:
  void Post(std::int64_t index, std::shared_ptr<ShareResult> result) {
    std::lock_guard lock(mutex_);
    if (index >= dropped_before_) results_[index] = std::move(result);
    posted_.notify_all();
  }
  // Waits for the result of chunk `index`; null when it was dropped.
  std::shared_ptr<ShareResult> Wait(std::int64_t index) {
    std::unique_lock lock(mutex_);
    posted_.wait(lock, [&] { return cancelled_ || index < dropped_before_ || results_.contains(index); });
    if (cancelled_) throw WalkCancelled{};
    if (index < dropped_before_) return nullptr;
    return results_[index];
  }
  void DropBefore(std::int64_t index) {
    std::lock_guard lock(mutex_);
    if (index <= dropped_before_) return;
    dropped_before_ = index;
    results_.erase(results_.begin(), results_.lower_bound(index));
  }
  void Cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    posted_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::map<std::int64_t, std::shared_ptr<ShareResult>> results_;
  std::int64_t dropped_before_ = 0;
  bool cancelled_ = false;
};

// A sink that appends to a string.
class AppendSink final : public ByteSink {
 public:
  explicit AppendSink(std::string& bytes) : bytes_(bytes) {}
  void Put(std::string_view bytes) override { bytes_.append(bytes); }
  void Seek(std::int64_t) override {}  // only trailers seek, and threads write none

 private:
  std::string& bytes_;
};

// A conversion thread's lines: its chunk and the next one. The share ends
// at the first checkpoint in the next chunk.
class ShareLines {
 public:
  static constexpr bool kCheckpoints = true;

  ShareLines(ChunkCursor& cursor, ShareResult& result, std::int64_t own_chunk)
      : cursor_(cursor), result_(result), own_chunk_(own_chunk) {}
  [[gnu::always_inline]] bool Next(IndexLine& line) { return cursor_.Next(line); }
  bool AtEnd() { return cursor_.AtEnd(); }
  talmo::Checkpoint Checkpoint(IndexLine&) {
    const LinePlace place = cursor_.Place();
    result_.checkpoints.push_back({place, static_cast<std::uint32_t>(cursor_.LinesNoted() - 1),
                                   static_cast<std::uint32_t>(result_.log.Count()), result_.records});
    return place.chunk > own_chunk_ ? Checkpoint::kEndShare : Checkpoint::kGoOn;
  }

 private:
  ChunkCursor& cursor_;
  ShareResult& result_;
  std::int64_t own_chunk_;
};

// What differs between the two kinds of extract.
struct IgiKind {
  using Writer = IgiWriter;
  template <typename Lines>
  using Rules = IgiRules<Lines>;

  static std::unique_ptr<Writer> MakeWriter(const WriterContext& c) { return MakeIgiWriter(c); }

  // A conversion thread's output: rows written by its own writer.
  class ShareOutput final : public IgiOutput {
   public:
    ShareOutput(EntryLog& log, Writer& rows, bool duplicate_spouses, std::int64_t& records)
        : log_(log), written_(rows, nullptr, duplicate_spouses, records) {}
    void Birth(const IgiRecord& record) override {
      written_.Birth(record);
      log_.Close('B');
    }
    void Marriage(IgiRecord& record) override {
      written_.Marriage(record);
      log_.Close('M');
    }
    void Trailer() override {}

   private:
    EntryLog& log_;
    IgiRecordOutput written_;
  };

  class FileOutput {
   public:
    FileOutput(Writer& writer, ProgressDisplay& progress, const Settings& settings, std::int64_t& record_count)
        : output_(writer, &progress, settings.DuplicateSpouses, record_count) {}
    IgiOutput& Output() { return output_; }
    void Counted(char kind) {
      if (kind == 'B')
        output_.CountBirth();
      else
        output_.CountMarriage();
    }

   private:
    IgiRecordOutput output_;
  };

  static void Begin(Writer& writer, const Settings& settings, ProgressDisplay& progress) {
    BeginIgiFile(writer, settings, progress.screen);
  }
};

struct SsdiKind {
  using Writer = SsdiWriter;
  template <typename Lines>
  using Rules = SsdiRules<Lines>;

  static std::unique_ptr<Writer> MakeWriter(const WriterContext& c) { return MakeSsdiWriter(c); }

  class ShareOutput final : public SsdiOutput {
   public:
    ShareOutput(EntryLog& log, Writer& rows, bool, std::int64_t& records)
        : log_(log), written_(rows, nullptr, records) {}
    void Record(const SsdiRecord& record) override {
      written_.Record(record);
      log_.Close('R');
    }
    void Trailer() override {}

   private:
    EntryLog& log_;
    SsdiRecordOutput written_;
  };

  class FileOutput {
   public:
    FileOutput(Writer& writer, ProgressDisplay& progress, const Settings&, std::int64_t& record_count)
        : output_(writer, &progress, record_count) {}
    SsdiOutput& Output() { return output_; }
    void Counted(char) { output_.CountRecord(); }

   private:
    SsdiRecordOutput output_;
  };

  static void Begin(Writer& writer, const Settings& settings, ProgressDisplay&) { BeginSsdiFile(writer, settings); }
};

template <typename Kind>
class ParallelConversion {
 public:
  ParallelConversion(InputChannel& input, const WriterContext& writers, ProgressDisplay& progress,
                     typename Kind::Writer& writer, std::int64_t& record_count, const ParallelPlan& plan)
      : input_(input),
        writers_(writers),
        progress_(progress),
        writer_(writer),
        record_count_(record_count),
        plan_(plan),
        window_(plan.window != 0 ? plan.window : static_cast<std::size_t>(plan.threads) + 2) {}

  ~ParallelConversion() {
    // Reached as well when the writing ends the program early: every thread
    // is told to stop and waited for before the channels go.
    window_.Cancel();
    board_.Cancel();
    for (std::thread& thread : threads_) thread.join();
  }

  void Run() {
    // Rows would be lost with a writer that cannot take them.
    if (!writer_.TakesMade()) throw std::invalid_argument("converting on threads needs a writer that takes made rows");
    Kind::Begin(writer_, writers_.settings, progress_);
    record_count_ = 0;
    typename Kind::FileOutput file(writer_, progress_, writers_.settings, record_count_);
    threads_.emplace_back([this] { ReadChunks(input_, window_, plan_.chunk_bytes, chunks_); });
    for (int i = 0; i < plan_.threads; ++i) threads_.emplace_back([this] { ConvertShares(); });

    ChunkCursor cursor(window_, progress_);
    WritingLines lines(*this, cursor, file);
    typename Kind::template Rules<WritingLines> rules(lines, file.Output());
    if (rules.Start()) rules.Run();
  }

 private:
  // This thread's lines: every line shown; at a checkpoint, the entries of
  // a conversion thread whose walk agrees from there are written, and the
  // walk goes on where that thread's ended.
  class WritingLines {
   public:
    static constexpr bool kCheckpoints = true;

    WritingLines(ParallelConversion& conversion, ChunkCursor& cursor, typename Kind::FileOutput& file)
        : conversion_(conversion), cursor_(cursor), file_(file) {}
    [[gnu::always_inline]] bool Next(IndexLine& line) { return cursor_.Next(line); }
    bool AtEnd() { return cursor_.AtEnd(); }

    talmo::Checkpoint Checkpoint(IndexLine& line) {
      const LinePlace here = cursor_.Place();
      const std::int64_t chunk = here.chunk;
      // Results of chunks before the one before this are of no more use.
      conversion_.board_.DropBefore(chunk - 1);
      for (std::int64_t index : {chunk, chunk - 1}) {
        if (index < 0) continue;
        std::shared_ptr<ShareResult> result = conversion_.board_.Wait(index);
        if (result == nullptr) continue;
        if (result->failure) std::rethrow_exception(result->failure);
        const auto& marks = result->checkpoints;
        auto mark = std::lower_bound(marks.begin(), marks.end(), here,
                                     [](const CheckpointMark& m, const LinePlace& at) { return m.place < at; });
        if (mark == marks.end() || mark->place != here) continue;
        const std::uint8_t* lengths = result->lengths.data();
        if (result->reached_end) {
          Write(result, *mark, result->log.Count(), result->records);
          cursor_.Show(lengths + mark->read + 1, result->lengths.size() - mark->read - 1);
          return Checkpoint::kFinished;
        }
        const CheckpointMark& last = marks.back();
        if (last.place <= here) continue;
        Write(result, *mark, last.entries, last.records);
        cursor_.Show(lengths + mark->read + 1, last.read - mark->read - 1);
        cursor_.MoveTo(last.place, line);
        return Checkpoint::kMoved;
      }
      return Checkpoint::kGoOn;
    }

   private:
    // The entries from `mark` up to entry `to`, when `records` had been
    // written: their rows, then their counts.
    void Write(const std::shared_ptr<ShareResult>& result_keeper, const CheckpointMark& mark, std::size_t to,
               std::int64_t records) {
      EntryLog& log = result_keeper->log;
      const std::size_t from = mark.entries;
      if (from == to) return;
      const std::size_t begin = log.Begin(from);
      // The result is kept until the file's writer thread has written its bytes.
      conversion_.writer_.TakeMade(std::span<char>(log.bytes.data() + begin, log.ends[to - 1] - begin), result_keeper,
                                   mark.records, records - mark.records);
      for (std::size_t i = from; i < to; ++i) file_.Counted(log.kinds[i]);
    }

    ParallelConversion& conversion_;
    ChunkCursor& cursor_;
    typename Kind::FileOutput& file_;
  };

  // A conversion thread: takes the chunks in order, one at a time.
  void ConvertShares() {
    for (;;) {
      const std::int64_t index = next_chunk_.fetch_add(1);
      ChunkWindow::Lookup found;
      try {
        found = window_.Get(index);
      } catch (...) {
        return;  // cancelled, or the reading failed: the writing thread reports it
      }
      if (found.state == ChunkWindow::State::kPastEnd) return;
      std::shared_ptr<ShareResult> result = results_.Take();
      result->Clear();
      if (found.state == ChunkWindow::State::kHere) {
        try {
          ConvertShare(index, std::move(found.chunk), *result);
        } catch (const ShareEnded&) {
          // The entries after its last checkpoint are not used.
        } catch (const WalkCancelled&) {
          return;
        } catch (...) {
          result->failure = std::current_exception();
        }
      }
      board_.Post(index, std::move(result));
    }
  }

  void ConvertShare(std::int64_t index, std::shared_ptr<const LineChunk> chunk, ShareResult& result) {
    ChunkCursor cursor(window_, index, std::move(chunk), index + 1, result.lengths);
    // The lengths the writing thread shows are those noted, however the
    // walk ends.
    struct Finish {
      ChunkCursor& cursor;
      ~Finish() { cursor.FinishLengths(); }
    } finish{cursor};
    // The walk starts at the chunk's first level-0 line.
    IndexLine line;
    do {
      cursor.Next(line);
    } while (line.Level != 0 && cursor.ChunkIndex() == index);
    if (cursor.ChunkIndex() != index) return;

    AppendSink sink(result.log.bytes);
    std::unique_ptr<typename Kind::Writer> rows =
        Kind::MakeWriter({sink, writers_.settings, result.records, writers_.clock, nullptr});
    typename Kind::ShareOutput output(result.log, *rows, writers_.settings.DuplicateSpouses, result.records);
    ShareLines lines(cursor, result, index);
    typename Kind::template Rules<ShareLines> rules(lines, output);
    rules.StartAt(line);
    if (rules.Run() == WalkEnd::kInputEnded) {
      result.reached_end = true;
    }
  }

  InputChannel& input_;
  const WriterContext& writers_;
  ProgressDisplay& progress_;
  typename Kind::Writer& writer_;
  std::int64_t& record_count_;
  const ParallelPlan plan_;
  // Chunks and results come back here when let go, for the next ones.
  Recycler<LineChunk> chunks_{[] { return std::make_unique<LineChunk>(0); }};
  Recycler<ShareResult> results_{[] { return std::make_unique<ShareResult>(); }};
  ChunkWindow window_;
  ShareBoard board_;
  std::atomic<std::int64_t> next_chunk_{0};
  std::vector<std::thread> threads_;
};

}  // namespace

void ConvertIgiInParallel(InputChannel& input, const WriterContext& writers, ProgressDisplay& progress,
                          IgiWriter& writer, std::int64_t& record_count, const ParallelPlan& plan) {
  ParallelConversion<IgiKind>(input, writers, progress, writer, record_count, plan).Run();
}

void ConvertSsdiInParallel(InputChannel& input, const WriterContext& writers, ProgressDisplay& progress,
                           SsdiWriter& writer, std::int64_t& record_count, const ParallelPlan& plan) {
  ParallelConversion<SsdiKind>(input, writers, progress, writer, record_count, plan).Run();
}

}  // namespace talmo
