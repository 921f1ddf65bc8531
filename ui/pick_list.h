#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/cell_screen.h"
#include "platform/key_source.h"
#include "ui/palette.h"
#include "ui/window.h"

// A list of entries in a framed window, one per row of the interior, with
// one entry highlighted. The entries come from an item function, so a list
// holds no copies of its texts. Up/Down (Ctrl-E/Ctrl-X), PgUp/PgDn
// (Ctrl-R/Ctrl-C), Home and End move the highlight; Enter picks it; Esc
// closes the list on the highlighted entry too, and says so, so that a
// caller can read Esc as "no choice" or as "this one". A list longer than
// the interior scrolls. A click on an entry picks it; the wheel moves the
// highlight.
namespace talmo {

// What a typed character may do: move the highlight to `index` and, when
// `close`, close the list there as Enter would.
struct LetterAnswer {
  int index = 0;
  bool close = true;
};

enum class PickClose { kEnter, kEscape, kLetter, kClick };

struct PickResult {
  int index = -1;  // the highlighted entry, from 0; -1 for an empty list
  PickClose closed_by = PickClose::kEscape;
};

// What one key did.
enum class PickStep { kIgnored, kHandled, kClosed };

class PickList {
 public:
  using ItemText = std::function<std::string(int index)>;
  // Given a printable character (code above 31) and the highlighted entry.
  using LetterHook = std::function<std::optional<LetterAnswer>(std::uint8_t ch, int highlighted)>;

  // Each entry is drawn `item_width` characters wide from the interior's
  // first column, left-aligned and padded with blanks; 0 means the
  // interior's width.
  PickList(CellScreen& screen, const Palette& palette, Rect interior, int count, ItemText items, int item_width = 0);

  // The frame, for its header and footer (the texts must outlive the list).
  talmo::Window& Window() { return window_; }
  void SetLetterHook(LetterHook hook) { letter_hook_ = std::move(hook); }
  // Moves the highlight, scrolling it into view; out-of-range values are
  // brought to the nearest entry.
  void SetHighlight(int index);
  int Highlighted() const { return highlighted_; }
  int Top() const { return top_; }
  // New entries (a list re-read); the highlight goes to the first.
  void Reset(int count);

  // Draws the window and the entries; Show saves what it covers.
  void Show();
  void Draw();
  void Erase() { window_.Erase(); }

  // One key; `mouse` is read only for kKeyMouse. After kClosed, Result()
  // tells which entry and how.
  PickStep HandleKey(std::uint16_t key, const MouseEvent& mouse = {});
  PickResult Result() const { return {highlighted_, closed_by_}; }

  // Shows the list and reads keys until it closes; the list stays on the
  // screen. With no terminal it closes at once, as Esc would.
  PickResult Run(KeySource& keys);

 private:
  int Rows() const { return window_.Interior().bottom - window_.Interior().top + 1; }
  int Columns() const { return window_.Interior().right - window_.Interior().left + 1; }
  PickStep Move(int delta);
  PickStep HandleMouse(const MouseEvent& mouse);
  PickStep Close(PickClose how);

  CellScreen& screen_;
  const Palette& palette_;
  talmo::Window window_;
  int count_;
  ItemText items_;
  int item_width_;
  LetterHook letter_hook_;
  int highlighted_ = 0;
  int top_ = 0;
  PickClose closed_by_ = PickClose::kEscape;
};

}  // namespace talmo
