#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "config/settings.h"
#include "conversion/conversion_progress.h"
#include "conversion/file_conversion.h"
#include "conversion/stop_signal.h"
#include "input/input_channel.h"
#include "output/byte_sink.h"
#include "platform/cell_screen.h"
#include "screens/progress_window.h"
#include "test_support.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/memory_file_system.h"
#include "ui/palette.h"
#include "writers/writer_factory.h"

// What the IGI and SSDI conversion tests share: settings for delimited text
// with short delimiters, a stop that says "Next file" after a given line,
// and a rig that converts a text held in memory.
namespace talmo::test {

// Delimited text, every field wanted, "|" between fields and a line end
// after each record (so goldens read as lines), no column titles.
inline Settings CompactSettings() {
  Settings s;
  SetDefaults(s);
  s.OutputType = kOutputDelimitedText;
  s.WantHeaders = false;
  s.FieldDelimiter = "|";
  s.RecordDelimiter = "\n";
  s.IgiWanted.fill(true);
  s.SsdiWanted.fill(true);
  return s;
}

// Wants only the listed fields (0-based, in field order).
template <typename Field, std::size_t N>
void WantOnly(std::array<bool, N>& wanted, std::initializer_list<Field> fields) {
  wanted.fill(false);
  for (Field f : fields) wanted[static_cast<std::size_t>(f)] = true;
}

// "Next file" is chosen after the conversion has read `line` lines.
class StopAtLine final : public StopSignal {
 public:
  explicit StopAtLine(int line) : line_(line) {}
  bool Pending() override { return true; }
  bool StopRequested() override { return ++asked_ == line_; }
  int Asked() const { return asked_; }

 private:
  int line_;
  int asked_ = 0;
};

// Keeps what a conversion reported of its progress.
class ProgressLog final : public ConversionProgress {
 public:
  void Converting(const ConversionHeading& h) override {
    ++headings_;
    kind_ = h.kind;
    duplicate_spouses_ = h.duplicate_spouses;
    input_size_ = h.input_size;
    input_file_name_ = h.input_file_name;
    output_name_ = h.output_name;
  }
  void ShowCounts(const ProgressCounts& counts) override {
    ++shown_;
    last_ = counts;
  }

  int Headings() const { return headings_; }
  IndexKind Kind() const { return kind_; }
  bool DuplicateSpouses() const { return duplicate_spouses_; }
  std::int64_t InputSize() const { return input_size_; }
  const std::string& InputFileName() const { return input_file_name_; }
  const std::string& OutputName() const { return output_name_; }
  int Shown() const { return shown_; }
  const ProgressCounts& Last() const { return last_; }

 private:
  int headings_ = 0;
  IndexKind kind_ = IndexKind::Unknown;
  bool duplicate_spouses_ = false;
  std::int64_t input_size_ = 0;
  std::string input_file_name_;
  std::string output_name_;
  int shown_ = 0;
  ProgressCounts last_;
};

// Everything a conversion works with, around one input text: the file in
// memory, the channel open on it, a memory sink for the output, a fixed
// date, the progress it reports and the stop to ask.
struct ConversionRig {
  ConversionRig(std::string_view text, const Settings& s, StopSignal* stop_signal, CalendarDate date)
      : settings(s), clock(date), stop(stop_signal != nullptr ? *stop_signal : never) {
    fs.SetFile("A:IN.GED", std::string(text));
    EXPECT_EQ(input.Open("A:IN.GED"), 0);
  }
  FileToConvert File(IndexKind kind) {
    return {.kind = kind,
            .settings = settings,
            .input = input,
            .output = sink,
            .progress = progress,
            .stop = stop,
            .clock = clock,
            .notes = &notes,
            .input_file_name = "IN.GED",
            .output_name = "A:IN.TXT",
            .plan = &kLineByLine};
  }
  WriterContext Writers() { return {sink, settings, clock, &notes}; }

  const Settings& settings;
  MemoryFileSystem fs;
  InputChannel input{fs};
  ProgressLog progress;
  NeverStop never;
  MemorySink sink;
  FixedClock clock;
  StopSignal& stop;
  std::ostringstream notes;
};

// A conversion as a batch run makes it, into memory: the progress window on
// a screen of its own, nobody to stop it, line by line unless a plan says
// otherwise.
struct WindowedConversion {
  explicit WindowedConversion(CalendarDate date = {2026, 12, 22}) : clock(date) { window.Open(); }
  ConversionResult Run(IndexKind kind, const Settings& settings, InputChannel& input,
                       const ThreadPlan* plan = nullptr) {
    return ConvertFile({.kind = kind,
                        .settings = settings,
                        .input = input,
                        .output = sink,
                        .progress = window,
                        .stop = never,
                        .clock = clock,
                        .notes = &notes,
                        .input_file_name = "IN.GED",
                        .output_name = "A:IN.TXT",
                        .plan = plan != nullptr ? plan : &kLineByLine});
  }

  CellScreen screen;
  Palette palette;
  ProgressWindow window{screen, palette};
  MemorySink sink;
  FixedClock clock;
  NeverStop never;
  std::ostringstream notes;
};

}  // namespace talmo::test
