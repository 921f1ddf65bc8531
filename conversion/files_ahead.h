#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "config/settings.h"
#include "conversion/conversion_progress.h"
#include "conversion/index_kind.h"
#include "platform/file_system.h"
#include "text/character_set.h"

// Small files of a pass converted ahead on spare processors. While the pass
// works one file in its turn, worker threads take the next files: each opens
// one, reads it, tells its kind and converts it into memory with the pass's
// settings, clock and writers, then closes it. That is all they do: they
// create nothing and write nothing a user or another program could see.
//
// In its turn the pass still does every visible step itself, in order
// (names, guards, opening the input, creating the output, telling the kind);
// at the conversion it asks for the file's result here and writes those
// bytes through its own output file, but only when the worker read the same
// file: the same device, inode, size and modification time as the input the
// pass opened, unchanged from before the worker's first read to after its
// last. Anything else (a worker's failure of any kind, a file of unknown
// kind, a large file, a changed one) gives no result, and the pass converts
// the file as it would without workers, so every error comes from the pass.
//
// Memory stays bounded: workers start a file only while few results wait
// and they hold few bytes.
//
// For a combined output (one file for the whole pass, whose rows stand
// alone) a worker makes a file's rows only, each led by its source columns,
// without the output's header, which the pass writes once; files of a kind
// the output does not hold are not converted once the pass has said which
// kind it holds.
namespace talmo {

class Clock;
class InputChannel;
class MemorySink;
class WriterSource;
struct ConversionResult;
struct FileToConvert;

// Whether a pass converts small files ahead, and with how many workers.
struct AheadPlan {
  // -1: as many as a large file would get conversion threads on the
  // processors this process may use (none on fewer than three), at most
  // `most_workers`.
  int workers = -1;
  // The pass's own steps for a file (its lookups, the creating and writing
  // of its output) take longer than a worker's converting it, so a few
  // workers keep ahead of the pass, and each more costs memory.
  int most_workers = 3;
  // Workers start no file while the results waiting hold this many bytes,
  // nor one this many files past the file in its turn.
  std::size_t most_bytes_held = std::size_t{2} << 20;
  std::size_t most_files_ahead = 8;
};

// The plan that converts no file ahead: each in its turn alone. Where a plan
// is asked for by pointer, null means the machine chooses (AheadPlan{}).
inline constexpr AheadPlan kNoFilesAhead{.workers = 0};

// What the workers' bytes of a file are.
enum class AheadInto {
  kFilePerInput,  // the whole output file of that input
  kOneOutput,     // the file's rows in a combined output, after its header
};

// What a worker made of one file.
struct ConvertedAhead {
  FileStamp stamp;  // of the input it read
  IndexKind kind = IndexKind::Unknown;
  std::string bytes;  // as AheadInto says
  std::string notes;  // what the format could not hold, as the writer said it
  ProgressCounts counts;
};

class FilesAhead {
 public:
  // `inputs` are the input names of the pass's files, in the pass's order;
  // `settings` are copied; `clock` and `writers` (null: the output type's)
  // are asked from the workers' threads; `characters`, when given, is the
  // set of every input, whatever its header declares. Into one output, the
  // rows are the combined output's (writer_factory.h), and `writers` is not
  // asked.
  FilesAhead(FileSystem& fs, const Settings& settings, Clock& clock, std::vector<std::string> inputs, int workers,
             const AheadPlan& plan, const WriterSource* writers = nullptr,
             std::optional<CharacterSet> characters = std::nullopt, AheadInto into = AheadInto::kFilePerInput);
  // Lets the workers finish the file each has in hand, and joins them.
  ~FilesAhead();
  FilesAhead(const FilesAhead&) = delete;
  FilesAhead& operator=(const FilesAhead&) = delete;

  // The result for input `index` when a worker converted the file that
  // `stamp` describes and found it of `kind`; waits while a worker is still
  // on it. From here on no worker starts this file or one before it, and
  // their results are let go.
  std::unique_ptr<ConvertedAhead> Take(std::size_t index, const FileStamp& stamp, IndexKind kind);
  // The pass has come to input `index`, whatever it does with it: the
  // results before it are let go, and workers may go on past it.
  void Reached(std::size_t index);
  // The output holds records of `kind` only: workers convert no file of
  // another kind from here on.
  void OnlyOfKind(IndexKind kind) { only_kind_.store(kind, std::memory_order_relaxed); }

  // The workers for `plan` in this process (0: none are worth starting).
  static int WorkersFor(const AheadPlan& plan);

 private:
  enum class State { kWaiting, kWorking, kDone, kGone };
  struct Slot {
    State state = State::kWaiting;
    std::unique_ptr<ConvertedAhead> result;
  };

  void WorkerLoop();
  // Converts one file into memory; null on any failure.
  std::unique_ptr<ConvertedAhead> Convert(InputChannel& input, const std::string& name);
  // The rows of `file`, the input `name`, as a combined output has them,
  // into `sink`.
  ConversionResult ConvertIntoOne(const FileToConvert& file, const std::string& name, MemorySink& sink,
                                  std::ostream& notes);
  // The helpers below are called with mutex_ held.
  // Lets go of the results before `index`.
  void DropBefore(std::size_t index);
  // How many files the workers may start now.
  std::size_t Room() const;
  // Whether to wake the idle workers: a few files may be started (or the
  // last ones), so that a woken worker converts several in a row instead of
  // every file costing a wake-up.
  bool WorthWaking() const;
  // Wakes the idle workers when that is worth it.
  void WakeIfWorth();

  FileSystem& fs_;
  const Settings settings_;
  Clock& clock_;
  const WriterSource* writers_;
  const std::optional<CharacterSet> characters_;
  const std::vector<std::string> inputs_;
  const AheadPlan plan_;
  const AheadInto into_;
  std::atomic<IndexKind> only_kind_{IndexKind::Unknown};  // Unknown: any kind

  std::mutex mutex_;
  std::condition_variable work_;  // a file may be started, or stop
  std::condition_variable done_;  // a file is done
  std::vector<Slot> slots_;
  std::size_t next_ = 0;   // the next file a worker starts
  std::size_t taken_ = 0;  // files before this one are the pass's own
  std::size_t bytes_held_ = 0;
  std::size_t refill_ = 1;  // files of room that make waking the workers worth it
  int idle_ = 0;            // workers waiting for room
  bool stop_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace talmo
