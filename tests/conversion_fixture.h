#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "input/stop_check.h"
#include "platform/cell_screen.h"
#include "test_support.h"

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

// The ten count columns (46 to 55) of a progress window row.
inline std::string CountOnRow(const CellScreen& screen, int row) { return screen.RowText(row).substr(45, 10); }

}  // namespace talmo::test
