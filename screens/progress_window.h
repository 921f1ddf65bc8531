#pragma once

#include <memory>

#include "input/stop_check.h"
#include "platform/cell_screen.h"
#include "platform/key_source.h"
#include "screens/choice_box.h"
#include "ui/window.h"

// The window that follows the conversion of one file: which file, lines
// read, records written and a bar for the share read. Its interior is
// columns 24 to 56, rows 8 to 17.
namespace talmo {

class ProgressWindow {
 public:
  ProgressWindow(CellScreen& screen, const Palette& palette);
  // Draws the frame, the shadow and the three fixed texts.
  void Show();
  // Puts back what the window covered.
  void Erase();

 private:
  CellScreen& screen_;
  Window window_;
};

// Esc between two lines of a conversion offers to stop the file.
class StopPrompt final : public StopCheck {
 public:
  StopPrompt(KeySource& keys, ChoiceBox& box) : keys_(keys), box_(box) { can_stop = keys.Interactive(); }
  bool StopRequested() override;

 private:
  KeySource& keys_;
  ChoiceBox& box_;
};

}  // namespace talmo
