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
#include "igi/igi_writer.h"
#include "platform/clock.h"
#include "platform/key_source.h"
#include "platform/program_exit.h"
#include "ssdi/ssdi_writer.h"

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

// Passes records (and rows made on threads) on and checks the order the
// writer contract promises: WriteHeader at most once and first, WriteTrailer
// at most once and last.
template <typename Record, typename Writer>
class OrderCheckingWriter final : public Writer {
 public:
  explicit OrderCheckingWriter(Writer& inner) : inner_(inner) {}
  void WriteHeader() override {
    Require(headers_ == 0 && records_ == 0 && trailers_ == 0, "header first and once");
    ++headers_;
    inner_.WriteHeader();
  }
  void WriteRecord(const Record& record) override {
    Require(trailers_ == 0, "no record after the trailer");
    ++records_;
    inner_.WriteRecord(record);
  }
  void WriteTrailer() override {
    Require(trailers_ == 0, "trailer once");
    ++trailers_;
    inner_.WriteTrailer();
  }
  bool TakesMade() const override { return inner_.TakesMade(); }
  void TakeMade(std::span<char> bytes, const Keeper& keeper, std::int64_t made_before, std::int64_t records) override {
    Require(trailers_ == 0, "no rows after the trailer");
    records_ += records;
    inner_.TakeMade(bytes, keeper, made_before, records);
  }
  int headers() const { return headers_; }
  std::int64_t records() const { return records_; }
  int trailers() const { return trailers_; }

 private:
  Writer& inner_;
  int headers_ = 0;
  std::int64_t records_ = 0;
  int trailers_ = 0;
};

using CheckedIgiWriter = OrderCheckingWriter<IgiRecord, IgiWriter>;
using CheckedSsdiWriter = OrderCheckingWriter<SsdiRecord, SsdiWriter>;

// "/GO" on `fs`; an I/O failure is a normal end. Returns the exit output.
// `parallel` chooses how files are converted (null: by the machine).
inline std::string RunBatch(FileSystem& fs, const ParallelPlan* parallel = nullptr) {
  CellScreen screen;
  NoKeys keys;
  FixedClock clock({1997, 3, 14});
  std::ostringstream notes;
  Driver driver({fs, screen, keys, clock, &notes, false, parallel});
  std::vector<std::string> parameters = {"/GO"};
  try {
    Require(driver.Run(parameters) == 0, "a batch run ends with status 0");
  } catch (const ProgramExit& exit) {
    Require(exit.status != 0, "an I/O failure has a non-zero status");
    return exit.output;
  }
  return {};
}

}  // namespace talmo::fuzz
