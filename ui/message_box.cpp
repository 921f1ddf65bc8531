#include "ui/message_box.h"

#include <algorithm>
#include <string>

#include "ui/window.h"

namespace talmo {

namespace {
// The widest text, with a blank either side and room for the frame and the
// shadow.
constexpr std::size_t kWidestText = CellScreen::kColumns - 6;
}  // namespace

void ShowMessage(CellScreen& screen, KeySource& keys, const Palette& palette, std::string_view text) {
  const std::string line(text);
  ShowMessageLines(screen, keys, palette, {}, std::span(&line, 1));
}

void ShowMessageLines(CellScreen& screen, KeySource& keys, const Palette& palette, std::string_view header,
                      std::span<const std::string> lines) {
  if (!keys.Interactive()) return;
  lines = lines.first(std::min(lines.size(), kMessageLines));
  std::size_t widest = header.size();
  for (const std::string& line : lines) widest = std::max(widest, line.size());
  const int length = static_cast<int>(std::min(widest, kWidestText)) + 2;
  const int count = std::max(static_cast<int>(lines.size()), 1);
  const int left = std::max(2, 40 - length / 2);
  const int top = 12 - (count - 1) / 2;
  Window window(screen, palette, {top, left, top + count - 1, left + length - 1});
  const std::string frame_header(header);
  window.SetHeader(frame_header);
  CellScreen::Cursor cursor = screen.CursorState();
  screen.HideCursor();
  window.Show();
  for (std::size_t i = 0; i < lines.size(); ++i)
    window.PutChars(static_cast<int>(i) + 1, 2, std::string_view(lines[i]).substr(0, kWidestText));
  for (;;) {
    std::uint16_t key = keys.ReadKey();
    // The release or drag of the click that led here is not an answer.
    if (key != kKeyMouse || keys.LastMouse().kind == MouseEvent::Kind::kPress) break;
  }
  window.Erase();
  if (cursor.visible) screen.ShowCursorAt(cursor.row, cursor.column);
}

}  // namespace talmo
