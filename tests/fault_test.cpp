#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "config/settings.h"
#include "control/driver.h"
#include "platform/key_source.h"
#include "platform/program_exit.h"
#include "test_support.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/memory_file_system.h"

// A failing disk at every file operation of a batch run: the run ends at
// once with the operation's message and a non-zero status, the failed call
// is not tried again, no later file is touched and no input is changed.
namespace talmo {
namespace {

using test::ReadFile;
using test::RunOptions;
using test::RunResult;
using test::RunTalmo;
using test::TempDir;
using test::WriteFile;

using test::Sample;

std::string ConfigBytes(int output_type, std::string mask = "A:*.GED", std::string output_path = "A:") {
  Settings s;
  SetDefaults(s);
  s.OutputType = static_cast<std::uint16_t>(output_type);
  s.InputMask = std::move(mask);
  s.OutputPath = std::move(output_path);
  return EncodeConfiguration(s);
}

struct Outcome {
  int status = -1;
  std::string output;
  std::string errors;
  std::string notes = {};  // what the run said before it ended
};

// `threads` chooses how files are converted (null: by the machine and the
// files' sizes, which for the samples is line by line).
Outcome RunBatch(FileSystem& fs, const ThreadPlan* threads = nullptr) {
  CellScreen screen;
  NoKeys keys;
  FixedClock clock({1997, 3, 14});
  std::ostringstream notes;
  Driver driver({.fs = fs,
                 .screen = screen,
                 .keys = keys,
                 .clock = clock,
                 .notes = &notes,
                 .threads = threads,
                 .ahead = &kNoFilesAhead});
  std::vector<std::string> parameters = {"/GO"};
  try {
    const int status = driver.Run(parameters);
    return {status, "", "", notes.str()};
  } catch (const ProgramExit& exit) {
    return {exit.status, exit.output, exit.errors, notes.str()};
  }
}

// An extract of no known kind ("IGI " is not "IGI"), after the two samples.
const std::string kOddExtract = "0 HEAD\r\n1 SOUR IGI \r\n0 TRLR\r\n";

struct FaultCase {
  const char* what;
  int output_type;
  bool config_present;
  Fault fault;
  std::string output;
  int status;
  std::string errors;  // the line naming the operation and the file
};

// clang-format off
const FaultCase kFaultCases[] = {
    // The configuration file, loaded at start-up.
    {"open config", kOutputDelimitedText, true, {FileOp::kOpenRead, 1, 5, "TALMO.CFG"}, "File access denied\n\n", 5,
     "talmo: cannot open A:\\TALMO.CFG: File access denied\n"},
    {"read config", kOutputDelimitedText, true, {FileOp::kRead, 1, 100, "TALMO.CFG"}, "Error reading file\n\n", 100,
     "talmo: cannot read A:\\TALMO.CFG: Error reading file\n"},
    {"close config", kOutputDelimitedText, true, {FileOp::kClose, 1, 152, "TALMO.CFG"}, "Drive not ready\n\n", 152,
     "talmo: cannot close A:\\TALMO.CFG: Drive not ready\n"},
    // ... and saved, whole, when it is missing.
    {"save config", kOutputDbase, false, {FileOp::kReplaceWhole, 1, 150, "TALMO.CFG"}, "Disk is write protected\n\n",
     150, "talmo: cannot write A:\\TALMO.CFG: Disk is write protected\n"},
    {"save config on a full disk", kOutputDbase, false, {FileOp::kReplaceWhole, 1, 101, "TALMO.CFG"},
     "Error writing file\n\n", 101, "talmo: cannot write A:\\TALMO.CFG: Error writing file\n"},
    // The input file of a known kind: opened once, its header read to tell
    // the kind, then read on from its first line (the disk hands over 1 KiB
    // a read, so the header's read is not the conversion's). There is no
    // second opening to fail: only a file of unknown kind is opened again.
    {"open input", kOutputDelimitedText, true, {FileOp::kOpenRead, 1, 2, "SMITH.GED"}, "File not found\n\n", 2,
     "talmo: cannot open A:SMITH.GED: File not found\n"},
    {"read header", kOutputDelimitedText, true, {FileOp::kRead, 1, 100, "SMITH.GED"}, "Error reading file\n\n", 100,
     "talmo: cannot read A:SMITH.GED: Error reading file\n"},
    {"read for conversion", kOutputDelimitedText, true, {FileOp::kRead, 2, 100, "SMITH.GED"},
     "Error reading file\n\n", 100,
     "talmo: cannot read A:SMITH.GED: Error reading file\n"},
    // The read that finds the end is made by the line reading, ahead of the end test.
    {"read at the end", kOutputDelimitedText, true, {FileOp::kRead, 3, 100, "SMITH.GED"}, "Error reading file\n\n",
     100,
     "talmo: cannot read A:SMITH.GED: Error reading file\n"},
    {"close converted input", kOutputDelimitedText, true, {FileOp::kClose, 1, 100, "SMITH.GED"},
     "Error reading file\n\n", 100,
     "talmo: cannot close A:SMITH.GED: Error reading file\n"},
    // Its output: created once, with the input, and written.
    {"create output", kOutputDelimitedText, true, {FileOp::kCreate, 1, 5, "SMITH.TXT"}, "File access denied\n\n", 5,
     "talmo: cannot create A:SMITH.TXT: File access denied\n"},
    {"write output", kOutputDelimitedText, true, {FileOp::kWrite, 1, 101, "SMITH.TXT"}, "Error writing file\n\n", 101,
     "talmo: cannot write A:SMITH.TXT: Error writing file\n"},
    {"close output", kOutputDelimitedText, true, {FileOp::kClose, 1, 101, "SMITH.TXT"}, "Error writing file\n\n", 101,
     "talmo: cannot close A:SMITH.TXT: Error writing file\n"},
    {"rename output over its name", kOutputDelimitedText, true, {FileOp::kRename, 1, 5, "SMITH.TXT"},
     "File access denied\n\n", 5, "talmo: cannot close A:SMITH.TXT: File access denied\n"},
    // A file of unknown kind: both files are closed before the question and
    // opened again after it (the run's default answer skips the file).
    {"close input before the question", kOutputDelimitedText, true, {FileOp::kClose, 1, 152, "ODD.GED"},
     "Drive not ready\n\n", 152, "talmo: cannot close A:ODD.GED: Drive not ready\n"},
    // The output made before the question is removed unwritten, so the
    // first close of ODD.TXT is that of the skipped file's empty output.
    {"close the skipped file's empty output", kOutputDelimitedText, true, {FileOp::kClose, 1, 101, "ODD.TXT"},
     "Error writing file\n\n", 101, "talmo: cannot close A:ODD.TXT: Error writing file\n"},
    {"rename the skipped file's empty output", kOutputDelimitedText, true, {FileOp::kRename, 1, 5, "ODD.TXT"},
     "File access denied\n\n", 5, "talmo: cannot close A:ODD.TXT: File access denied\n"},
    {"reopen input after the question", kOutputDelimitedText, true, {FileOp::kOpenRead, 2, 3, "ODD.GED"},
     "Path not found\n\n", 3, "talmo: cannot open A:ODD.GED: Path not found\n"},
    {"recreate output after the question", kOutputDelimitedText, true, {FileOp::kCreate, 2, 150, "ODD.TXT"},
     "Disk is write protected\n\n", 150, "talmo: cannot create A:ODD.TXT: Disk is write protected\n"},
    {"close skipped input", kOutputDelimitedText, true, {FileOp::kClose, 2, 152, "ODD.GED"}, "Drive not ready\n\n",
     152, "talmo: cannot close A:ODD.GED: Drive not ready\n"},
    // dBase and Quillmere go back to fill in the count: the bytes before are
    // written out first (checked), the positioning itself is not checked.
    {"write dBase before the count", kOutputDbase, true, {FileOp::kWrite, 1, 101, "SMITH.DBF"},
     "Error writing file\n\n", 101,
     "talmo: cannot write A:SMITH.DBF: Error writing file\n"},
    {"seek dBase", kOutputDbase, true, {FileOp::kSeek, 1, 100, "SMITH.DBF"}, "Runtime error 100\n", 100,
     "talmo: cannot seek in A:SMITH.DBF: Error reading file\n"},
    {"seek Quillmere", kOutputQuillmere, true, {FileOp::kSeek, 1, 152, "SMITH.DAT"}, "Runtime error 152\n", 152,
     "talmo: cannot seek in A:SMITH.DAT: Drive not ready\n"},
    {"write Quillmere count", kOutputQuillmere, true, {FileOp::kWrite, 2, 101, "SMITH.DAT"},
     "Error writing file\n\n", 101,
     "talmo: cannot write A:SMITH.DAT: Error writing file\n"},
    // A failure on a later file ends the run just the same.
    {"open second input", kOutputDelimitedText, true, {FileOp::kOpenRead, 1, 2, "KOWALSKI.GED"},
     "File not found\n\n", 2,
     "talmo: cannot open A:KOWALSKI.GED: File not found\n"},
    // The size is only for the progress bar: failing to take it is no error.
    {"size of input", kOutputDelimitedText, true, {FileOp::kSize, 1, 100, "SMITH.GED"}, "", 0,
     ""},
};
// clang-format on

void ExpectEveryFaultEndsTheRun(const ThreadPlan* threads) {
  for (const FaultCase& c : kFaultCases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem disk;
    const std::string config = ConfigBytes(c.output_type);
    if (c.config_present) disk.SetFile("A:\\TALMO.CFG", config);
    disk.SetFile("A:\\SMITH.GED", Sample("SMITH.GED"));
    disk.SetFile("A:\\KOWALSKI.GED", Sample("KOWALSKI.GED"));
    disk.SetFile("A:\\ODD.GED", kOddExtract);
    disk.SetReadChunk(1024);
    FaultyFileSystem fs(disk);
    fs.Add(c.fault);

    Outcome outcome = RunBatch(fs, threads);
    EXPECT_EQ(outcome.output, c.output);
    EXPECT_EQ(outcome.status, c.status);
    // A failure in a file's conversion says that its output is not written,
    // and it is not: there was none before.
    std::string errors = c.errors;
    const std::string_view what = c.what;
    const bool in_a_file = c.status != 0 && c.fault.name.find(".CFG") == std::string::npos && what != "open input" &&
                           what != "create output" && what != "open second input";
    const std::string output =
        "A:" + c.fault.name.substr(0, c.fault.name.find('.') + 1) + std::string(OutputExtension(c.output_type));
    if (in_a_file) {
      errors += "talmo: " + output + " is not written\n";
      EXPECT_EQ(disk.Find(output), nullptr);
    }
    EXPECT_EQ(outcome.errors, errors);
    for (const std::string& name : disk.FileNames()) EXPECT_EQ(name.find(".TALMO-"), std::string::npos) << name;
    EXPECT_EQ(fs.FaultsFired(), 1) << "the chosen call was never made";
    if (c.status != 0) {
      // The run ends at once: nothing is retried and nothing else is opened,
      // created or read. Files still open are closed, the output with what
      // had been put into it before the failure.
      EXPECT_EQ(fs.Calls(c.fault.op, c.fault.name), c.fault.nth);
      for (std::size_t i = static_cast<std::size_t>(fs.FirstFailureAt()) + 1; i < fs.Log().size(); ++i) {
        const FileCall& call = fs.Log()[i];
        const bool to_output =
            call.name.find(".GED") == std::string::npos && call.name.find(".CFG") == std::string::npos;
        // Converting on several threads, the input may have been read
        // further ahead by the time a failure elsewhere ends the run.
        const bool read_ahead = threads != nullptr && call.op == FileOp::kRead && call.name == "A:\\SMITH.GED";
        EXPECT_TRUE(call.op == FileOp::kClose || call.op == FileOp::kRemove ||
                    (call.op == FileOp::kWrite && to_output) || read_ahead)
            << "call " << i << " on " << call.name;
      }
    }
    EXPECT_EQ(*disk.Find("A:SMITH.GED"), Sample("SMITH.GED"));
    EXPECT_EQ(*disk.Find("A:KOWALSKI.GED"), Sample("KOWALSKI.GED"));
    EXPECT_EQ(*disk.Find("A:ODD.GED"), kOddExtract);
    if (c.config_present) {
      EXPECT_EQ(*disk.Find("A:TALMO.CFG"), config);
    }
  }
}

TEST(FailingDisk, EveryFileOperationEndsTheRunWithItsMessage) { ExpectEveryFaultEndsTheRun(nullptr); }

TEST(FailingDisk, EveryFileOperationEndsTheRunWithItsMessageOnSeveralThreads) {
  // Small chunks, so that the samples are read in many pieces.
  const ThreadPlan plan{2, 510, 3};
  ExpectEveryFaultEndsTheRun(&plan);
}

TEST(FailingDisk, UntouchedRunMakesEveryOutput) {
  // The baseline of the table: without a fault the same run converts both
  // samples and leaves an empty output for the file of unknown kind.
  MemoryFileSystem disk;
  disk.SetFile("A:\\TALMO.CFG", ConfigBytes(kOutputDelimitedText));
  disk.SetFile("A:\\SMITH.GED", Sample("SMITH.GED"));
  disk.SetFile("A:\\KOWALSKI.GED", Sample("KOWALSKI.GED"));
  disk.SetFile("A:\\ODD.GED", kOddExtract);
  disk.SetReadChunk(1024);
  FaultyFileSystem fs(disk);
  Outcome outcome = RunBatch(fs);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output, "");
  ASSERT_NE(disk.Find("A:SMITH.TXT"), nullptr);
  ASSERT_NE(disk.Find("A:KOWALSKI.TXT"), nullptr);
  EXPECT_GT(disk.Find("A:SMITH.TXT")->size(), 500u);
  EXPECT_GT(disk.Find("A:KOWALSKI.TXT")->size(), 300u);
  EXPECT_EQ(*disk.Find("A:ODD.TXT"), "");
  EXPECT_EQ(disk.OpenHandles(), 0u);
  // A file of known kind is opened once; one of unknown kind again after the question.
  EXPECT_EQ(fs.Calls(FileOp::kOpenRead, "SMITH.GED"), 1);
  EXPECT_EQ(fs.Calls(FileOp::kCreate, "SMITH.TXT"), 1);
  EXPECT_EQ(fs.Calls(FileOp::kRead, "SMITH.GED"), 3);
  EXPECT_EQ(fs.Calls(FileOp::kOpenRead, "ODD.GED"), 2);
  EXPECT_EQ(fs.Calls(FileOp::kCreate, "ODD.TXT"), 2);
}

// Every type, a disk failing at the start, in the middle and at the end of
// its output: the run ends with the failure's status and says the output
// is not written, the earlier file of that name is left byte for byte, and
// nothing of the new one is left. The extract makes an output of several
// buffers in every type (a workbook's too), written as they fill; a
// workbook or a database is made whole first and its bytes written at its
// end.
TEST(FailingDisk, AFailedOutputLeavesTheEarlierFileOfEveryType) {
  const std::string extract = test::Grown(Sample("SMITH.GED"), 3000000);
  const std::string earlier = "the earlier output, which a reader still needs";
  struct Point {
    const char* what;
    Fault fault;
  };
  const Point points[] = {
      {"full disk at the first write", {FileOp::kWrite, 1, kIoWriteError, "BIG."}},
      {"full disk at the second write", {FileOp::kWrite, 2, kIoWriteError, "BIG."}},
      {"I/O error at the first write", {FileOp::kWrite, 1, kIoDriveNotReady, "BIG."}},
      {"I/O error at the second write", {FileOp::kWrite, 2, kIoDriveNotReady, "BIG."}},
      {"failed close at the end", {FileOp::kClose, 1, kIoWriteError, "BIG."}},
      {"failed rename at the end", {FileOp::kRename, 1, kIoAccessDenied, "BIG."}},
  };
  for (int type = 1; type <= kOutputTypeCount; ++type) {
    const std::string output = "A:BIG." + std::string(OutputExtension(type));
    for (const Point& point : points) {
      SCOPED_TRACE(output + ", " + point.what);
      MemoryFileSystem disk;
      disk.SetFile("A:\\TALMO.CFG", ConfigBytes(type, "A:BIG.GED"));
      disk.SetFile("A:\\BIG.GED", extract);
      disk.SetFile(output, earlier);
      FaultyFileSystem fs(disk);
      fs.Add(point.fault);
      const Outcome outcome = RunBatch(fs);
      EXPECT_EQ(fs.FaultsFired(), 1) << "the chosen call was never made";
      EXPECT_EQ(outcome.status, point.fault.code);
      EXPECT_TRUE(outcome.errors.ends_with("talmo: " + output + " is not written\n")) << outcome.errors;
      EXPECT_EQ(outcome.notes.find("records"), std::string::npos) << "a success line: " << outcome.notes;
      EXPECT_EQ(*disk.Find(output), earlier);
      EXPECT_EQ(disk.FileNames(),
                (std::vector<std::string>{"A:\\TALMO.CFG", "A:\\BIG.GED", MemoryFileSystem::Canonical(output)}));
      EXPECT_EQ(disk.OpenHandles(), 0u);
    }
  }
}

// Real conditions, met by the real program. The tests run as root in CI,
// and root writes into any directory whatever its mode, so the read-only
// directory is /proc, which refuses new files to root as well.
struct RealCase {
  const char* what;
  std::string config;                         // TALMO.CFG in the run's directory
  std::map<std::string, std::string> drives;  // TALMO_DRIVE_x
  std::vector<std::string> parameters;
  long file_size_limit;
  std::string output;
  int status;
  std::string errors;             // {dir} stands for the run's directory
  std::vector<std::string> made;  // files the run leaves besides the inputs
};

TEST(FailingDisk, RealConditionsOfTheRealProgram) {
  const std::vector<std::string> go = {"/GO", "C=TALMO.CFG"};
  const RealCase cases[] = {
      {"read-only output directory",
       ConfigBytes(kOutputDelimitedText, "A:*.GED", "C:\\"),
       {{"C", "/proc"}},
       go,
       -1,
       "Disk is write protected\n\n",
       150,
       "talmo: cannot create C:\\SMITH.TXT (/proc/SMITH.TXT): Disk is write protected\n",
       {}},
      {"missing directory in the output path",
       ConfigBytes(kOutputDelimitedText, "A:*.GED", "A:\\NOSUCH\\"),
       {},
       go,
       -1,
       "Path not found\n\n",
       3,
       "talmo: cannot create A:\\NOSUCH\\SMITH.TXT ({dir}/NOSUCH/SMITH.TXT): Path not found\n",
       {}},
      {"output name is a directory",
       ConfigBytes(kOutputDelimitedText),
       {},
       go,
       -1,
       "File access denied\n\n",
       5,
       "talmo: cannot create A:SMITH.TXT ({dir}/SMITH.TXT): File access denied\n",
       {}},
      {"full disk for the new configuration",
       "",
       {},
       go,
       100,
       "Error writing file\n\n",
       101,
       "talmo: cannot write TALMO.CFG ({dir}/TALMO.CFG): Error writing file\n",
       {}},
      {"device as the configuration",
       "",
       {},
       {"/GO", "C=/dev/full"},
       -1,
       "File access denied\n\n",
       5,
       "talmo: cannot write /DEV/FULL (/dev/full): File access denied\n",
       {}},
      {"file-size limit on the output",
       ConfigBytes(kOutputDbase),
       {},
       go,
       300,
       "Error writing file\n\n",
       101,
       "talmo: cannot write A:SMITH.DBF ({dir}/SMITH.DBF): Error writing file\n"
       "talmo: A:SMITH.DBF ({dir}/SMITH.DBF) is not written\n",
       {}},
      // The database is built beside the output and removed unfinished.
      {"file-size limit on a database",
       ConfigBytes(kOutputSqlite),
       {},
       go,
       3000,
       "Error writing file\n\n",
       101,
       "talmo: cannot write A:SMITH.DB ({dir}/SMITH.DB): Error writing file\n"
       "talmo: A:SMITH.DB ({dir}/SMITH.DB) is not written\n",
       {}},
      {"read-only directory for a database",
       ConfigBytes(kOutputSqlite, "A:*.GED", "C:\\"),
       {{"C", "/proc"}},
       go,
       -1,
       "Disk is write protected\n\n",
       150,
       "talmo: cannot create C:\\SMITH.DB (/proc/SMITH.DB): Disk is write protected\n",
       {}},
      {"input that is a directory",
       ConfigBytes(kOutputDelimitedText, "A:*.GED"),
       {},
       go,
       -1,
       "",
       0,
       "SMITH.GED (IGI) -> SMITH.TXT: 5 records\n",
       {"SMITH.TXT"}},
      {"missing input path",
       ConfigBytes(kOutputDelimitedText, "A:\\NOSUCH\\*.GED"),
       {},
       go,
       -1,
       "",
       kExitNoInputFile,
       "No input file matches A:\\NOSUCH\\*.GED (looked in {dir}/NOSUCH)\n",
       {}},
      {"unreadable input",
       ConfigBytes(kOutputDelimitedText, "C:MEM", "A:"),
       {{"C", "/proc/self"}},
       go,
       -1,
       "Error reading file\n\n",
       100,
       "talmo: cannot read C:mem (/proc/self/mem): Error reading file\ntalmo: A:mem.TXT ({dir}/mem.TXT) is not written\n",
       {}},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir / "SMITH.GED", Sample("SMITH.GED"));
    if (std::string_view(c.what) == "output name is a directory") std::filesystem::create_directory(dir / "SMITH.TXT");
    if (std::string_view(c.what) == "input that is a directory") std::filesystem::create_directory(dir / "DIR.GED");
    if (!c.config.empty()) WriteFile(dir / "TALMO.CFG", c.config);
    RunOptions options;
    options.directory = dir.Path();
    options.env["TALMO_DRIVE_A"] = dir.Path();
    for (const auto& [drive, path] : c.drives) options.env["TALMO_DRIVE_" + drive] = path;
    options.file_size_limit = c.file_size_limit;

    RunResult r = RunTalmo(c.parameters, options);
    EXPECT_EQ(r.out, c.output) << r.err;
    std::string errors = c.errors;
    for (std::size_t at = errors.find("{dir}"); at != std::string::npos; at = errors.find("{dir}"))
      errors.replace(at, 5, dir.Path());
    EXPECT_EQ(r.err, errors);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(ReadFile(dir / "SMITH.GED"), Sample("SMITH.GED"));
    if (!c.config.empty()) {
      EXPECT_EQ(ReadFile(dir / "TALMO.CFG"), c.config);
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      std::string name = entry.path().filename().string();
      if (name != "SMITH.GED" && name != "TALMO.CFG" && !entry.is_directory()) left.push_back(name);
    }
    EXPECT_EQ(left, c.made);
  }
}

}  // namespace
}  // namespace talmo
