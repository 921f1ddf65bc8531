// Test-only: shows a known pattern through the real terminal adapter and
// echoes each key it decodes, so tests/scripts/terminal_adapter.sh can drive
// it in tmux. F10 ends it; 'b' runs a busy loop that draws a counter and asks
// KeyWaiting after every step, as a conversion does, until a key comes.
// SIGTERM gives the terminal back from the handler, as the program's own
// handler does.
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/cell_screen.h"
#include "platform/terminal.h"
#include "platform/terminal_restore.h"

#include <unistd.h>

namespace {

using talmo::CellScreen;

std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
  return text;
}

const char* MouseKind(talmo::MouseEvent::Kind kind) {
  using K = talmo::MouseEvent::Kind;
  switch (kind) {
    case K::kPress: return "press";
    case K::kRelease: return "release";
    case K::kDrag: return "drag";
    case K::kWheelUp: return "wheel-up";
    case K::kWheelDown: return "wheel-down";
  }
  return "?";
}

void DrawPattern(CellScreen& screen, bool colour) {
  screen.Clear(0x07);
  screen.PutText(1, 1, "TERMINAL PROBE", colour ? 0x1F : 0x70);
  screen.PutText(2, 1, "\xD5\xCD\xCD\xCD\xB8 \xC9\xCD\xBB \xDA\xC4\xBF", 0x07);
  screen.PutText(3, 1, "\xB3\xB0\xB1\xB2\xB3 \xBA\xDB\xBA \xB3 \xB3", 0x07);
  screen.PutText(4, 1, "\xD4\xCD\xCD\xCD\xBE \xC8\xCD\xBC \xC0\xC4\xD9", 0x07);
  screen.PutText(5, 1, "\x80\x81\x82 \xA4\xA5 \x90\x9A \xE1", 0x0F);
  screen.PutText(6, 1, "\x01\x02\x03\x0D\x7F", 0x07);
  screen.PutText(7, 1, "RED", colour ? 0x4F : 0x70);
  screen.PutText(7, 5, "BLUE", colour ? 0x1E : 0x01);
  screen.PutText(7, 10, "BOLD", 0x0F);
  screen.PutChars(10, 1, "Last key: none");
  screen.PutChars(11, 1, "Keys:");
  // The corners of the last row: the very last cell cannot move the cursor on.
  screen.PutChars(25, 1, "\xC0");
  screen.PutChars(25, 80, "\xD9");
}

extern "C" void OnTerminate(int) {
  talmo::RestoreTerminalFromSignal();
  _exit(143);
}

}  // namespace

int main() {
  CellScreen screen;
  talmo::Terminal terminal(screen);
  std::signal(SIGTERM, OnTerminate);
  if (!terminal.Start()) {
    std::puts("probe: no terminal");
    return 1;
  }
  DrawPattern(screen, terminal.ColourSet());
  screen.PutChars(8, 1,
                  std::string("Colour set: ") + (terminal.ColourSet() ? "yes" : "no") +
                      "  Mouse: " + (terminal.MousePresent() ? "yes" : "no"));
  screen.PutChars(21, 1, "Probe pid: " + std::to_string(getpid()));
  screen.ShowCursorAt(22, 5);

  std::string history;
  for (;;) {
    const std::uint16_t key = terminal.ReadKey();
    if (key == talmo::kKeyF10) break;
    screen.PutChars(10, 11, Hex4(key) + "    ");
    history += Hex4(key) + " ";
    for (int row = 12; row <= 20; ++row) {
      const std::size_t from = static_cast<std::size_t>(row - 12) * CellScreen::kColumns;
      if (from < history.size()) screen.PutChars(row, 1, history.substr(from, CellScreen::kColumns));
    }
    if (key == talmo::kKeyMouse) {
      const talmo::MouseEvent mouse = terminal.LastMouse();
      screen.PutChars(9, 1,
                      std::string("Mouse ") + MouseKind(mouse.kind) + " " + std::to_string(mouse.row) + " " +
                          std::to_string(mouse.column) + "          ");
    }
    if (key == 0x3062) {  // 'b'
      unsigned long steps = 0;
      while (!terminal.KeyWaiting()) {
        ++steps;
        if (steps % 4096 == 0) screen.PutChars(23, 1, "Busy " + std::to_string(steps));
      }
      screen.PutChars(24, 1, "Busy done");
    }
  }
  terminal.Stop();
  std::puts("probe ended");
  return 0;
}
