#include "ui/message_box.h"

#include <algorithm>

#include "ui/window.h"

namespace talmo {

void ShowMessage(CellScreen& screen, KeySource& keys, const Palette& palette, std::string_view text) {
  if (!keys.Interactive()) return;
  // A blank either side inside the frame; the frame and shadow keep to the screen.
  constexpr std::size_t kMostText = CellScreen::kColumns - 6;
  text = text.substr(0, std::min(text.size(), kMostText));
  int length = static_cast<int>(text.size());
  int left = 40 - (length + 2) / 2;
  Window box(screen, palette, Rect{12, left, 12, left + length + 1});
  box.Show();
  box.PutChars(1, 2, text);
  for (;;) {
    std::uint16_t key = keys.ReadKey();
    if (key != kKeyMouse || keys.LastMouse().kind == MouseEvent::Kind::kPress) break;
  }
  box.Erase();
}

}  // namespace talmo
