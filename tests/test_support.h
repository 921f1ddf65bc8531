#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "output/byte_sink.h"

// Helpers shared by the tests: temporary directories, files, CR LF text,
// byte comparisons that show a hex window at the first difference, and runs
// of the real program.
namespace talmo {
class FileSystem;
struct ProgramExit;
}  // namespace talmo

namespace talmo::test {

// A fresh directory under /tmp, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// The names in a directory ("." and ".." left out), sorted.
std::vector<std::string> NamesIn(const std::string& dir);

// "\n" becomes "\r\n": extracts end their lines with CR LF.
std::string Crlf(std::string_view text);

// A bundled sample extract (samples/NAME).
std::string Sample(std::string_view name);
// `unit` `times` times over.
std::string Repeat(std::string_view unit, std::size_t times);
// An extract with its body (what lies between its header and its trailer)
// `times` times over.
std::string BodyRepeated(const std::string& extract, std::size_t times);
// An extract with its body as often as it takes to reach `bytes`.
std::string Grown(const std::string& extract, std::size_t bytes);

// The UTF-16 copy of a UTF-8 text (which must be valid), little or big
// endian, with a byte order mark in front or without one.
std::string Utf16Copy(std::string_view utf8, bool big_endian, bool mark);

// Empty when equal; otherwise where they first differ, with a hex window of
// both around that offset.
std::string HexDiff(std::string_view expected, std::string_view actual);
#define EXPECT_BYTES_EQ(expected, actual) EXPECT_EQ(::talmo::test::HexDiff((expected), (actual)), "")

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

struct RunOptions {
  std::string directory;                   // working directory
  std::map<std::string, std::string> env;  // added to a clean environment
  std::string stdin_data;                  // fed to standard input
  long file_size_limit = -1;               // RLIMIT_FSIZE in bytes, when >= 0
  int timeout_seconds = 60;
};

// Runs build/talmo with the parameters.
RunResult RunTalmo(const std::vector<std::string>& parameters, const RunOptions& options);
RunResult RunProgram(const std::string& program, const std::vector<std::string>& parameters, const RunOptions& options);

// A disk that is full after `bytes` bytes of any file, for this test
// process: RLIMIT_FSIZE with SIGXFSZ ignored, so writes past it fail with
// EFBIG as they would with ENOSPC. Both are restored at the end.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long long old_soft_;
  void (*old_handler_)(int);
};

// The configuration file bytes for the default settings with the given
// output type, as the program would write them.
std::string DefaultConfigBytes(int output_type);

// "/GO" on a file system, as the program runs without a terminal: the exit
// status (an I/O failure's, with its output, when it ended the run) and what
// the run said on standard error.
struct BatchOutcome {
  int status = -1;
  std::string output;  // an I/O failure's message
  std::string notes;
};
BatchOutcome RunBatchOn(FileSystem& fs);

// The exit `action` ends the program with; a failure of the test, and an
// empty exit, when it goes on instead.
ProgramExit ExitOf(const std::function<void()>& action);

// Hands records to a writer as a conversion does: each numbered from the
// rows written before it.
class RowFeed {
 public:
  template <typename Writer, typename Record>
  void Write(Writer& writer, const Record& record) {
    writer.WriteRecord(record, {rows_ + 1, rows_});
    ++rows_;
  }
  std::int64_t Rows() const { return rows_; }
  void SetRows(std::int64_t rows) { rows_ = rows; }

 private:
  std::int64_t rows_ = 0;
};

// The bytes a writer puts out when driven as a conversion drives it: the
// header, `records` fed in turn (numbered on from `rows_before`), the
// trailer. `make` makes the writer, as a pointer, on the sink it is handed.
template <typename Make, typename Records>
std::string WrittenFile(Make make, const Records& records, std::int64_t rows_before = 0) {
  MemorySink sink;
  auto writer = make(sink);
  writer->WriteHeader();
  RowFeed feed;
  feed.SetRows(rows_before);
  for (const auto& record : records) feed.Write(*writer, record);
  writer->WriteTrailer(feed.Rows());
  return sink.Bytes();
}

}  // namespace talmo::test
