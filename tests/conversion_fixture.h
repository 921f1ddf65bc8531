#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "config/settings.h"
#include "input/byte_sink.h"
#include "input/input_channel.h"
#include "input/progress_display.h"
#include "input/stop_check.h"
#include "platform/cell_screen.h"
#include "platform/clock.h"
#include "platform/memory_file_system.h"
#include "test_support.h"
#include "writers/writer_factory.h"

// What the IGI and SSDI converter tests share: settings for delimited text
// with short delimiters, and a stop check that says "Next file" after a
// given line.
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

// "Next file" is chosen after the converter has read `line` lines.
class StopAtLine final : public StopCheck {
 public:
  explicit StopAtLine(int line) : line_(line) {}
  bool StopRequested() override { return ++asked_ == line_; }
  int asked() const { return asked_; }

 private:
  int line_;
  int asked_ = 0;
};

// Everything a converter works with, around one input text: the file in
// memory, the channel open on it with the progress display on a screen, a
// memory sink for the output, a fixed date, and the stop check to use.
struct ConversionRig {
  ConversionRig(std::string_view text, const Settings& s, StopCheck* stop_check, CalendarDate date)
      : settings(s), clock(date), stop(stop_check != nullptr ? *stop_check : never) {
    fs.SetFile("A:IN.GED", std::string(text));
    EXPECT_EQ(input.Open("A:IN.GED"), 0);
    progress.bar.Start(input.InputSize());
    input.SetDisplay(&progress);
  }
  WriterContext Writers() { return {sink, settings, record_count, clock, nullptr}; }

  const Settings& settings;
  MemoryFileSystem fs;
  InputChannel input{fs};
  CellScreen screen;
  ProgressDisplay progress{screen};
  NeverStop never;
  MemorySink sink;
  FixedClock clock;
  StopCheck& stop;
  std::int64_t record_count = -1;
};

// The ten count columns (46 to 55) of a progress window row.
inline std::string CountOnRow(const CellScreen& screen, int row) { return screen.RowText(row).substr(45, 10); }

}  // namespace talmo::test
