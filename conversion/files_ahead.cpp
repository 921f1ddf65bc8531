#include "conversion/files_ahead.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "conversion/file_conversion.h"
#include "conversion/kind_detection.h"
#include "conversion/stop_signal.h"
#include "conversion/thread_plan.h"
#include "input/input_channel.h"
#include "output/byte_sink.h"
#include "platform/cpu_budget.h"
#include "platform/io_result.h"
#include "platform/path_rules.h"
#include "writers/writer_factory.h"

namespace talmo {

int FilesAhead::WorkersFor(const AheadPlan& plan) {
  if (plan.workers >= 0) return plan.workers;
  // As many as a file worth threads would get here.
  return std::min(plan.most_workers, BatchPlan(std::int64_t{1} << 40, UsableProcessors()).threads);
}

FilesAhead::FilesAhead(FileSystem& fs, const Settings& settings, Clock& clock, std::vector<std::string> inputs,
                       int workers, const AheadPlan& plan, const WriterSource* writers,
                       std::optional<CharacterSet> characters, AheadInto into)
    : fs_(fs),
      settings_(settings),
      clock_(clock),
      writers_(writers),
      characters_(characters),
      inputs_(std::move(inputs)),
      plan_(plan),
      into_(into),
      slots_(inputs_.size()) {
  refill_ = std::max<std::size_t>(1, plan_.most_files_ahead / 4);
  for (int i = 0; i < workers; ++i) workers_.emplace_back(&FilesAhead::WorkerLoop, this);
}

FilesAhead::~FilesAhead() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  work_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void FilesAhead::DropBefore(std::size_t index) {
  for (std::size_t i = taken_; i < index && i < slots_.size(); ++i) {
    Slot& slot = slots_[i];
    if (slot.result) bytes_held_ -= slot.result->bytes.size();
    slot.result.reset();
    if (slot.state != State::kWorking) slot.state = State::kGone;
  }
  if (index > taken_) taken_ = index;
  if (next_ < taken_) next_ = taken_;
}

std::size_t FilesAhead::Room() const {
  if (stop_ || bytes_held_ >= plan_.most_bytes_held) return 0;
  const std::size_t end = std::min(slots_.size(), taken_ + plan_.most_files_ahead);
  return next_ < end ? end - next_ : 0;
}

bool FilesAhead::WorthWaking() const {
  const std::size_t room = Room();
  return room > 0 && (room >= refill_ || next_ + room == slots_.size());
}

void FilesAhead::WakeIfWorth() {
  if (idle_ > 0 && WorthWaking()) work_.notify_all();
}

std::unique_ptr<ConvertedAhead> FilesAhead::Take(std::size_t index, const FileStamp& stamp, IndexKind kind) {
  std::unique_lock lock(mutex_);
  if (index >= slots_.size()) return nullptr;
  DropBefore(index);
  Slot& slot = slots_[index];
  std::unique_ptr<ConvertedAhead> result;
  if (slot.state == State::kWaiting) {
    // Not started: it is the pass's own now.
    slot.state = State::kGone;
  } else {
    done_.wait(lock, [&slot] { return slot.state != State::kWorking; });
    if (slot.result) bytes_held_ -= slot.result->bytes.size();
    result = std::move(slot.result);
    slot.result.reset();
    slot.state = State::kGone;
  }
  DropBefore(index + 1);
  WakeIfWorth();
  lock.unlock();
  if (result && (result->kind != kind || !result->stamp.SameFileAs(stamp))) result.reset();
  return result;
}

void FilesAhead::Reached(std::size_t index) {
  std::lock_guard lock(mutex_);
  DropBefore(index);
  WakeIfWorth();
}

void FilesAhead::WorkerLoop() {
  // One input channel a worker, its buffer made once for the whole pass.
  InputChannel input(fs_);
  std::unique_lock lock(mutex_);
  for (;;) {
    // A worker that has just finished a file goes on while there is room;
    // once idle, it waits until there is room for a few.
    if (Room() == 0) {
      ++idle_;
      work_.wait(lock, [this] { return stop_ || WorthWaking(); });
      --idle_;
    }
    if (stop_) return;
    const std::size_t index = next_++;
    slots_[index].state = State::kWorking;
    lock.unlock();
    std::unique_ptr<ConvertedAhead> result = Convert(input, inputs_[index]);
    lock.lock();
    Slot& slot = slots_[index];
    slot.state = index < taken_ ? State::kGone : State::kDone;
    if (slot.state == State::kDone && result) {
      bytes_held_ += result->bytes.size();
      slot.result = std::move(result);
    }
    done_.notify_all();
  }
}

std::unique_ptr<ConvertedAhead> FilesAhead::Convert(InputChannel& input, const std::string& name) {
  std::unique_ptr<ConvertedAhead> made;
  // Any failure (an I/O error ends a conversion by throwing) leaves the
  // file to the pass, which meets it again in its turn and reports it.
  try {
    if (input.Open(name) != kIoOk) return made;
    const FileStamp before = input.Stamp();
    if (before.known && !WorthThreads(before.size)) {
      const ExtractHeader header = ReadExtractHeader(input);
      const IndexKind kind = header.kind;
      const IndexKind only_kind = only_kind_.load(std::memory_order_relaxed);
      const bool held = only_kind == IndexKind::Unknown || kind == only_kind;
      if (kind != IndexKind::Unknown && held && input.Restart() == kIoOk) {
        MemorySink sink;
        std::ostringstream notes;
        NoProgress progress;
        NeverStop never;
        const FileToConvert file{.kind = kind,
                                 .settings = settings_,
                                 .input = input,
                                 .output = sink,
                                 .progress = progress,
                                 .stop = never,
                                 .clock = clock_,
                                 .notes = &notes,
                                 .plan = &kLineByLine,
                                 .characters = CharacterSetToRead(header, characters_),
                                 .writers = writers_};
        const ConversionResult result =
            into_ == AheadInto::kOneOutput ? ConvertIntoOne(file, name, sink, notes) : ConvertFile(file);
        FileStamp after;
        if (!result.stopped && input.StampNow(after) == kIoOk && after.SameFileAs(before)) {
          made = std::make_unique<ConvertedAhead>(
              ConvertedAhead{before, kind, sink.Release(), std::move(notes).str(), result.counts});
        }
      }
    }
  } catch (...) {
    made.reset();
  }
  input.Close();
  return made;
}

ConversionResult FilesAhead::ConvertIntoOne(const FileToConvert& file, const std::string& name, MemorySink& sink,
                                            std::ostream& notes) {
  SourceColumns source{.file = FileNamePart(name)};
  WriterContext context{sink, settings_, clock_, &notes, file.characters};
  context.source_columns = &source;
  const std::unique_ptr<CombinedWriters> writers = MakeCombinedWriters(context);
  // A type that combines no inputs gives no result: the pass converts it.
  if (!writers) return {.counts = {}, .stopped = true};
  FileToConvert into_one = file;
  into_one.source_columns = &source;
  // The output's header is the pass's to write, once: written here first,
  // it is not written again with the rows, and its bytes are dropped.
  if (file.kind == IndexKind::IGI) {
    IgiWriter& part = *writers->Igi(file.characters);
    part.WriteHeader();
    sink.Release();
    return ConvertIgi(into_one, part);
  }
  SsdiWriter& part = *writers->Ssdi(file.characters);
  part.WriteHeader();
  sink.Release();
  return ConvertSsdi(into_one, part);
}

}  // namespace talmo
