#pragma once

#include <optional>

#include "conversion/conversion_progress.h"
#include "platform/cell_screen.h"
#include "platform/key_source.h"
#include "screens/progress_display.h"
#include "ui/window.h"

// The window that follows the conversion of one file: which file, lines
// read, records written (births and marriages too for IGI files) and a bar
// for the share read. Its interior is columns 24 to 56, rows 8 to 17. It is
// the one place that knows where each of these stands.
namespace talmo {

class ProgressWindow final : public ConversionProgress {
 public:
  // `keys`, when given, is told to show the screen while a file is closed.
  ProgressWindow(CellScreen& screen, const Palette& palette, KeySource* keys = nullptr);
  // Draws the frame, the shadow and the three fixed texts.
  void Open();
  // Puts back what the window covered.
  void Erase();

  // "Processing ..." and "to ..." centred on rows 8 and 9, the IGI count
  // labels, and a bar for this input.
  void Converting(const ConversionHeading& heading) override;
  void ShowCounts(const ProgressCounts& counts) override;
  // "Closing SMITH.XLSX" on row 15, shown at once.
  void Closing(std::string_view output_file_name) override;

 private:
  CellScreen& screen_;
  KeySource* keys_;
  Window window_;
  ScreenCounter lines_;
  ScreenCounter records_;
  ScreenCounter births_;
  ScreenCounter marriages_;
  ProgressBar bar_;
  bool igi_ = false;
};

}  // namespace talmo
