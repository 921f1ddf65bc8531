#include "control/terminal_session.h"

namespace talmo {

namespace {

ColourChoice ColourChoiceFor(ScreenChoice choice) {
  switch (choice) {
    case ScreenChoice::kColour: return ColourChoice::kColour;
    case ScreenChoice::kMonochrome: return ColourChoice::kMonochrome;
    case ScreenChoice::kByDisplay: break;
  }
  return ColourChoice::kByTerminal;
}

}  // namespace

bool TerminalSession::Begin(ScreenChoice choice) {
  terminal_ = std::make_unique<Terminal>(screen_, ColourChoiceFor(choice));
  if (terminal_->Start()) return true;
  terminal_.reset();
  return false;
}

void TerminalSession::End() {
  if (terminal_ == nullptr) return;
  screen_.Clear();
  screen_.HideCursor();
  terminal_->Stop();
  terminal_.reset();
}

}  // namespace talmo
