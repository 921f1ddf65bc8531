#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "control/driver.h"
#include "platform/key_source.h"
#include "platform/program_exit.h"
#include "tests/support/fixed_clock.h"
#include "writers/record_writer.h"

// What both fuzz targets share: a failed property aborts (libFuzzer keeps
// the input), a writer wrapper that checks the converters' call order, and a
// batch run of the whole program on a file system of their choosing.
namespace talmo::fuzz {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

inline void Require(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// Passes records on and checks what the writer contract promises:
// WriteHeader at most once and first, WriteTrailer at most once and last,
// and rows numbered one after another (both sides of a marriage with the
// number of the first).
template <typename Record>
class OrderCheckingWriter final : public RecordWriter<Record> {
 public:
  explicit OrderCheckingWriter(RecordWriter<Record>& inner) : inner_(inner) {}
  void WriteHeader() override {
    Require(headers_ == 0 && records_ == 0 && trailers_ == 0, "header first and once");
    ++headers_;
    inner_.WriteHeader();
  }
  void WriteRecord(const Record& record, RecordPlace place) override {
    Require(trailers_ == 0, "no record after the trailer");
    Require(place.row == records_, "rows numbered one after another");
    Require(place.number == place.row + 1 ||
                (place.number == place.row && place.row == last_.row + 1 && last_.number == place.number),
            "a record's number is its first row's");
    last_ = place;
    ++records_;
    inner_.WriteRecord(record, place);
  }
  void WriteTrailer(std::int64_t rows) override {
    Require(trailers_ == 0, "trailer once");
    ++trailers_;
    trailer_rows_ = rows;
    inner_.WriteTrailer(rows);
  }
  std::int64_t RowCapacity() const override { return inner_.RowCapacity(); }
  // Rows made on the conversion threads: whole entries, after those before.
  void PutRows(std::string_view bytes, std::int64_t rows) override {
    Require(trailers_ == 0 && rows > 0, "rows made beforehand before the trailer");
    records_ += rows;
    last_ = {0, -2};
    inner_.PutRows(bytes, rows);
  }
  int Headers() const { return headers_; }
  std::int64_t Records() const { return records_; }
  int Trailers() const { return trailers_; }
  std::int64_t TrailerRows() const { return trailer_rows_; }

 private:
  RecordWriter<Record>& inner_;
  int headers_ = 0;
  std::int64_t records_ = 0;
  int trailers_ = 0;
  std::int64_t trailer_rows_ = -1;
  RecordPlace last_{0, -2};
};

using CheckedIgiWriter = OrderCheckingWriter<IgiRecord>;
using CheckedSsdiWriter = OrderCheckingWriter<SsdiRecord>;

// "/GO" on `fs`; an I/O failure is a normal end. Returns the exit output.
// `threads` chooses how files are converted (null: by the machine).
inline std::string RunBatch(FileSystem& fs, const ThreadPlan* threads = nullptr) {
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
    // A mask that matches no file has a status of its own, and says so.
    const int status = driver.Run(parameters);
    Require(status == 0 || status == kExitNoInputFile, "a batch run ends with status 0 or that of no input file");
    Require(status == 0 || notes.str().find("No input file matches ") != std::string::npos,
            "a run with no input file names the mask");
  } catch (const ProgramExit& exit) {
    Require(exit.status != 0, "an I/O failure has a non-zero status");
    return exit.output;
  }
  return {};
}

}  // namespace talmo::fuzz
