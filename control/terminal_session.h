#pragma once

#include "control/driver.h"
#include "platform/cell_screen.h"
#include "platform/terminal.h"

// The screens on the real terminal: the terminal adapter for the program's
// cell screen, with the command line's colour choice.
namespace talmo {

class TerminalSession final : public ScreenSession {
 public:
  explicit TerminalSession(CellScreen& screen) : screen_(screen) {}
  bool Begin(ScreenChoice choice) override;
  void End() override;
  KeySource& Keys() override { return *terminal_; }
  bool ColourSet() const override { return terminal_ != nullptr && terminal_->ColourSet(); }

 private:
  CellScreen& screen_;
  std::unique_ptr<Terminal> terminal_;
};

}  // namespace talmo
