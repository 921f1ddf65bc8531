#include "ui/message_box.h"

#include <algorithm>
#include <string>

#include "ui/window.h"

namespace talmo {

void ShowMessage(CellScreen& screen, KeySource& keys, const Palette& palette, std::string_view text) {
  if (!keys.Interactive()) return;
  // A blank either side of the text, and room for the frame and shadow.
  std::string line = " " + std::string(text.substr(0, CellScreen::kColumns - 6)) + " ";
  int length = static_cast<int>(line.size());
  int left = std::max(2, 40 - length / 2);
  Window window(screen, palette, {12, left, 12, left + length - 1});
  CellScreen::Cursor cursor = screen.CursorState();
  screen.HideCursor();
  window.Show();
  window.PutChars(1, 1, line);
  for (;;) {
    std::uint16_t key = keys.ReadKey();
    // The release or drag of the click that led here is not an answer.
    if (key != kKeyMouse || keys.LastMouse().kind == MouseEvent::Kind::kPress) break;
  }
  window.Erase();
  if (cursor.visible) screen.ShowCursorAt(cursor.row, cursor.column);
}

}  // namespace talmo
