#include "ui/line_prompt.h"

#include "ui/line_editor.h"

namespace talmo {

bool AskLine(CellScreen& screen, KeySource& keys, const Palette& palette, const LinePrompt& prompt, std::string& text) {
  if (!keys.Interactive()) return false;
  Rect r = prompt.interior;
  int width = r.right - r.left + 1;
  Window window(screen, palette, r);
  window.SetHeader(prompt.header);
  window.Show();
  LineEditor editor({prompt.max_length, width, false, LineEditor::Accepts::kAny});
  editor.Begin(text);
  bool accepted = false;
  for (;;) {
    screen.PutText(r.top, r.left, editor.Visible(), palette.Attr(Role::kField));
    screen.ShowCursorAt(r.top, r.left + editor.CursorCell());
    std::uint16_t key = keys.ReadKey();
    if (editor.Key(key) != KeyUse::kNotMine) continue;
    if (key == kKeyEnter) {
      accepted = true;
      break;
    }
    if (key == kKeyEsc) break;
  }
  screen.HideCursor();
  window.Erase();
  if (accepted) text = editor.Text();
  return accepted;
}

}  // namespace talmo
