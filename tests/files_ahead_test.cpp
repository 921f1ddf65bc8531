#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config/config_file.h"
#include "config/settings.h"
#include "control/driver.h"
#include "platform/io_result.h"
#include "platform/key_source.h"
#include "platform/program_exit.h"
#include "test_support.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/scripted_keys.h"

// Small files converted ahead on worker threads: a pass with workers writes
// the same files, the same notes and ends the same way as one without,
// whatever the workers met.
namespace talmo {
namespace {

using test::Crlf;
using test::Repeat;
using test::Sample;

// An in-memory disk on which the pass's own thread and the workers meet
// different things: the pass opens its first input only once workers have
// read `files_read_first` files (when workers run), CHANGED.GED is replaced
// when the pass opens it (after a worker has read it), LOCKED.GED cannot be opened by
// the pass, and the workers cannot open WFAIL.GED nor read RFAIL.GED past
// its first piece.
class TurnsFileSystem final : public FileSystem {
 public:
  // With workers, the pass opens CHANGED.GED only once a worker has read it
  // and workers have read `files_read_first` files in all.
  TurnsFileSystem(MemoryFileSystem& inner, bool workers, int files_read_first, std::string changed)
      : inner_(inner),
        workers_(workers),
        files_read_first_(files_read_first),
        changed_(std::move(changed)),
        pass_thread_(std::this_thread::get_id()) {}

  int OpenRead(std::string_view name, FileHandle& handle) override {
    FileStamp stamp;
    return OpenReadStamped(name, handle, stamp);
  }
  int OpenReadStamped(std::string_view name, FileHandle& handle, FileStamp& stamp) override {
    const bool pass = std::this_thread::get_id() == pass_thread_;
    if (pass && Names(name, ".GED")) FirstInputWaits();
    if (pass && Names(name, "CHANGED")) ChangeOnce();
    if (pass && Names(name, "LOCKED")) return kIoAccessDenied;
    if (!pass && Names(name, "WFAIL")) return kIoAccessDenied;
    const int code = inner_.OpenReadStamped(name, handle, stamp);
    if (!pass && code == kIoOk) {
      std::lock_guard lock(mutex_);
      worker_opened_[handle] = std::string(name);
    }
    return code;
  }
  int Read(FileHandle handle, char* buffer, std::size_t capacity, std::size_t& got) override {
    {
      std::lock_guard lock(mutex_);
      auto opened = worker_opened_.find(handle);
      if (opened != worker_opened_.end() && Names(opened->second, "RFAIL") && ++rfail_reads_ > 1) {
        got = 0;
        return kIoReadError;
      }
    }
    return inner_.Read(handle, buffer, capacity, got);
  }
  int Close(FileHandle handle) override {
    {
      std::lock_guard lock(mutex_);
      auto opened = worker_opened_.find(handle);
      if (opened != worker_opened_.end()) {
        if (Names(opened->second, "CHANGED")) changed_read_ = true;
        worker_opened_.erase(opened);
        ++worker_files_;
        read_.notify_all();
      }
    }
    return inner_.Close(handle);
  }
  int WorkerFiles() {
    std::lock_guard lock(mutex_);
    return worker_files_;
  }

  int Create(std::string_view name, FileHandle& handle) override { return inner_.Create(name, handle); }
  int CreateReplacement(std::string_view name, FileHandle& handle, bool by_name, std::string& host_path) override {
    return inner_.CreateReplacement(name, handle, by_name, host_path);
  }
  int EndReplacement(FileHandle handle, bool keep, bool sync) override {
    return inner_.EndReplacement(handle, keep, sync);
  }
  int ReplaceWhole(std::string_view name, std::string_view bytes) override { return inner_.ReplaceWhole(name, bytes); }
  int Write(FileHandle handle, const char* data, std::size_t size) override { return inner_.Write(handle, data, size); }
  int Seek(FileHandle handle, std::int64_t offset) override { return inner_.Seek(handle, offset); }
  int Size(FileHandle handle, std::int64_t& size) override { return inner_.Size(handle, size); }
  int StampOf(FileHandle handle, FileStamp& stamp) override { return inner_.StampOf(handle, stamp); }
  bool IsPlainFile(std::string_view name) override { return inner_.IsPlainFile(name); }
  std::string FileIdentity(std::string_view name) override { return inner_.FileIdentity(name); }
  std::vector<DirEntry> Search(std::string_view mask) override { return inner_.Search(mask); }
  std::string ProgramFileName() override { return inner_.ProgramFileName(); }

 private:
  static bool Names(std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; }

  void FirstInputWaits() {
    std::unique_lock lock(mutex_);
    if (workers_ && !first_input_opened_)
      read_.wait_for(lock, std::chrono::seconds(20), [this] { return worker_files_ >= files_read_first_; });
    first_input_opened_ = true;
  }

  // The new contents arrive after a worker's read, so that its result is of
  // a file that is no longer there.
  void ChangeOnce() {
    std::unique_lock lock(mutex_);
    if (changed_done_) return;
    if (workers_)
      read_.wait_for(lock, std::chrono::seconds(20),
                     [this] { return changed_read_ && worker_files_ >= files_read_first_; });
    changed_done_ = true;
    inner_.SetFile("A:\\CHANGED.GED", changed_);
  }

  MemoryFileSystem& inner_;
  const bool workers_;
  const int files_read_first_;
  const std::string changed_;
  const std::thread::id pass_thread_;
  std::mutex mutex_;
  std::condition_variable read_;
  std::map<FileHandle, std::string> worker_opened_;
  int rfail_reads_ = 0;
  int worker_files_ = 0;
  bool changed_read_ = false;
  bool changed_done_ = false;
  bool first_input_opened_ = false;
};

struct PassOutcome {
  int status = -1;
  std::string output;  // an I/O failure's message
  std::string errors;
  std::string notes;
  std::vector<std::pair<std::string, std::string>> files;  // every file on the disk afterwards
  int converted_ahead = 0;
  int worker_files = 0;
};

// `ahead` null: the Host's plan is left out. `output_path` given, it is the
// pass's (a combined output's file, with an earlier file of that name);
// `locked` false, the pass meets no input it cannot open.
PassOutcome RunPass(int output_type, const AheadPlan* ahead, int files_read_first = 0,
                    const std::string& output_path = {}, bool locked = true) {
  MemoryFileSystem disk;
  Settings settings;
  SetDefaults(settings);
  settings.OutputType = static_cast<std::uint16_t>(output_type);
  if (!output_path.empty()) {
    settings.OutputPath = output_path;
    disk.SetFile(output_path, "the earlier file");
  }
  disk.SetFile("A:\\TALMO.CFG", EncodeConfiguration(settings));
  const std::string smith = Sample("SMITH.GED");
  const std::string kowalski = Sample("KOWALSKI.GED");
  disk.SetFile("A:\\SMITH.GED", smith);
  disk.SetFile("A:\\KOWALSKI.GED", kowalski);
  disk.SetFile("A:\\ODD.GED", Crlf("0 HEAD\n1 SOUR IGI \n0 TRLR\n"));
  disk.SetFile("A:\\CHANGED.GED", smith);
  disk.SetFile("A:\\WFAIL.GED", kowalski);
  disk.SetFile("A:\\RFAIL.GED", kowalski + kowalski);
  // A header longer than the first read, so that the conversion goes back
  // to the start of the file; an empty file; one without a header.
  disk.SetFile("A:\\LONGHEAD.GED", Crlf("0 HEAD\n1 SOUR IGI\n" + Repeat("1 NOTE " + std::string(90, 'n') + "\n", 60)) +
                                       smith.substr(smith.find("0 @")));
  disk.SetFile("A:\\EMPTY.GED", "");
  disk.SetFile("A:\\NOHEAD.GED", kowalski.substr(kowalski.find("0 @")));
  for (int i = 0; i < 12; ++i) disk.SetFile("A:\\MANY" + std::to_string(i) + ".GED", i % 2 == 0 ? smith : kowalski);
  if (locked) disk.SetFile("A:\\LOCKED.GED", smith);
  disk.SetFile("A:\\AFTER.GED", smith);
  disk.SetReadChunk(1000);
  // CHANGED.GED as the pass finds it: another IGI extract of the same size.
  std::string changed = smith;
  changed.replace(changed.find("Smith"), 5, "Smyth");
  TurnsFileSystem fs(disk, FilesAhead::WorkersFor(ahead != nullptr ? *ahead : AheadPlan{}) > 0, files_read_first,
                     changed);

  CellScreen screen;
  NoKeys keys;
  FixedClock clock({1997, 3, 14});
  std::ostringstream notes;
  Driver driver({.fs = fs, .screen = screen, .keys = keys, .clock = clock, .notes = &notes, .ahead = ahead});
  PassOutcome outcome;
  const std::vector<std::string> parameters = {"/GO"};
  try {
    outcome.status = driver.Run(parameters);
  } catch (const ProgramExit& exit) {
    outcome.status = exit.status;
    outcome.output = exit.output;
    outcome.errors = exit.errors;
  }
  outcome.notes = notes.str();
  for (const std::string& name : disk.FileNames()) outcome.files.emplace_back(name, *disk.Find(name));
  outcome.converted_ahead = driver.FilesConvertedAhead();
  outcome.worker_files = fs.WorkerFiles();
  return outcome;
}

void ExpectTheSame(const PassOutcome& alone, const PassOutcome& ahead) {
  EXPECT_EQ(ahead.status, alone.status);
  EXPECT_EQ(ahead.output, alone.output);
  EXPECT_EQ(ahead.errors, alone.errors);
  EXPECT_EQ(ahead.notes, alone.notes);
  ASSERT_EQ(ahead.files.size(), alone.files.size());
  for (std::size_t i = 0; i < alone.files.size(); ++i) {
    EXPECT_EQ(ahead.files[i].first, alone.files[i].first);
    EXPECT_BYTES_EQ(alone.files[i].second, ahead.files[i].second) << alone.files[i].first;
  }
}

// Workers well ahead, held back at the changed file until they have read
// ten files; and workers that may hold one result, one file ahead.
const struct {
  AheadPlan plan;
  int files_read_first;
  int converted_ahead_at_least;
} kPlans[] = {{{.workers = 2, .most_bytes_held = std::size_t{4} << 20, .most_files_ahead = 16}, 10, 3},
              {{.workers = 3, .most_bytes_held = 1, .most_files_ahead = 1}, 0, 0}};

TEST(ParallelSmallFiles, APassWithWorkersEndsAsOneWithout) {
  for (int type = 1; type <= 5; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    const PassOutcome alone = RunPass(type, &kNoFilesAhead);
    // The pass ends at the input it cannot open, with its message; every
    // file before it is converted.
    EXPECT_EQ(alone.status, 5);
    EXPECT_EQ(alone.errors, "talmo: cannot open A:LOCKED.GED: File access denied\n");
    EXPECT_NE(alone.notes.find("ODD.GED is of unknown type"), std::string::npos) << alone.notes;
    EXPECT_EQ(alone.worker_files, 0);
    for (const auto& [plan, files_read_first, converted_ahead_at_least] : kPlans) {
      SCOPED_TRACE("workers " + std::to_string(plan.workers));
      const PassOutcome ahead = RunPass(type, &plan, files_read_first);
      ExpectTheSame(alone, ahead);
      // The workers did convert files, not only read them; the changed
      // file and the failed ones were converted in their turn.
      EXPECT_GE(ahead.converted_ahead, converted_ahead_at_least);
      EXPECT_GT(ahead.worker_files, ahead.converted_ahead);
    }
  }
}

// Into one CSV: the files converted ahead give the rows, notes and status
// of the pass without workers, in its order, the first file's kind held
// and the other passed over; an input the pass cannot open leaves the
// earlier file of the output's name.
TEST(ParallelSmallFiles, ACombinedCsvWithWorkersIsTheOneWithout) {
  for (const bool locked : {true, false}) {
    SCOPED_TRACE(locked ? "an input locked" : "every input open");
    const PassOutcome alone = RunPass(kOutputCsv, &kNoFilesAhead, 0, "A:\\ALL.CSV", locked);
    EXPECT_EQ(alone.status, locked ? 5 : kExitFilesPassedOver);
    EXPECT_NE(alone.notes.find("KOWALSKI.GED skipped: ALL.CSV holds IGI records, not SSDI"), std::string::npos)
        << alone.notes;
    const auto output = std::find_if(alone.files.begin(), alone.files.end(),
                                     [](const auto& file) { return file.first == "A:\\ALL.CSV"; });
    ASSERT_NE(output, alone.files.end());
    if (locked) {
      EXPECT_EQ(output->second, "the earlier file");
      EXPECT_NE(alone.errors.find("A:\\ALL.CSV is not written"), std::string::npos) << alone.errors;
    } else {
      EXPECT_NE(output->second.find("\r\nSMITH.GED,8,"), std::string::npos);
      EXPECT_NE(alone.notes.find("ALL.CSV: 50 records from 10 files"), std::string::npos) << alone.notes;
    }
    for (const auto& [plan, files_read_first, converted_ahead_at_least] : kPlans) {
      SCOPED_TRACE("workers " + std::to_string(plan.workers));
      const PassOutcome ahead = RunPass(kOutputCsv, &plan, files_read_first, "A:\\ALL.CSV", locked);
      ExpectTheSame(alone, ahead);
      EXPECT_GE(ahead.converted_ahead, locked ? 0 : converted_ahead_at_least);
    }
  }
}

// A pass without a plan is the program's: the machine chooses, as it does
// the threads of a large file; no plan is not no workers.
TEST(ParallelSmallFiles, APassWithoutAPlanHasTheMachinesWorkers) {
  const PassOutcome off = RunPass(kOutputDelimitedText, &kNoFilesAhead);
  EXPECT_EQ(off.worker_files, 0);
  const PassOutcome absent = RunPass(kOutputDelimitedText, nullptr, 1);
  if (FilesAhead::WorkersFor(AheadPlan{}) > 0) {
    EXPECT_GT(absent.worker_files, 0);
  } else {
    EXPECT_EQ(absent.worker_files, 0);  // this process may use too few processors
  }
  EXPECT_EQ(absent.status, off.status);
  EXPECT_EQ(absent.errors, off.errors);
  EXPECT_EQ(absent.notes, off.notes);
  EXPECT_EQ(absent.files, off.files);
}

// Where a person can stop a file (the screens, and /GO on a terminal) every
// file is converted in its turn, so that a stop, or the end of the program,
// leaves the files not reached untouched: no worker converts ahead there,
// whatever the plan allows; nor into a combined CSV, which a stop ends
// where the user stopped.
TEST(ParallelSmallFiles, NoWorkerConvertsAheadWhereAFileCanBeStopped) {
  const struct {
    std::vector<std::string> parameters;
    std::string last_made;
  } passes[] = {{{"/GO"}, "F39.GED (IGI) -> F39.DBF: 5 records"},
                {{"/GO", "T=CSV", "O=A:\\ALL.CSV"}, "F39.GED (IGI) -> ALL.CSV: 5 records"}};
  for (const auto& [parameters, last_made] : passes) {
    SCOPED_TRACE(parameters.back());
    MemoryFileSystem fs;
    for (int i = 0; i < 40; ++i) fs.SetFile("A:\\F" + std::to_string(i) + ".GED", Sample("SMITH.GED"));
    const AheadPlan plan{.workers = 2};
    CellScreen screen;
    ScriptedKeys keys;  // a person at the keyboard, who types nothing
    FixedClock clock({1997, 3, 14});
    std::ostringstream notes;
    Driver driver({.fs = fs, .screen = screen, .keys = keys, .clock = clock, .notes = &notes, .ahead = &plan});
    EXPECT_EQ(driver.Run(parameters), 0);
    EXPECT_EQ(driver.FilesConvertedAhead(), 0);
    EXPECT_NE(notes.str().find(last_made), std::string::npos) << notes.str();
  }
}

}  // namespace
}  // namespace talmo
