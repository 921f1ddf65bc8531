#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/cell_screen.h"
#include "platform/key_source.h"
#include "ui/form_field.h"
#include "ui/palette.h"
#include "ui/window.h"

// A data-entry form in a framed window: static texts and entry fields at
// rows and columns of the form (from 1). A form taller than its window
// scrolls to keep the current field in view and carries a scroll bar on the
// window's right edge.
//
// Run lets the user work until a key ends the form: one it was told to end
// on, or Esc, which quits; it answers that key, and each screen names what
// the key means to it in an enumeration of its own. Tab, Down (Ctrl-X) and
// Enter go to the next field, Shift-Tab and Up (Ctrl-E) to the previous one,
// wrapping at either end; a mouse click on a field goes to it. The current
// field sees each key first, so the ending keys are keys no field takes
// (function keys).
//
// Leaving a field first asks the field to check its value: a refused value
// is explained in a message and the cursor stays (the field is told, see
// FormField::Refused). An accepted value is
// stored, then the exit hook learns which field was left and by which key
// (the field is still current), and may change any bound value; the form
// redraws from the bound values after it. An ending key leaves the current
// field in the same way, except that Esc with a refused value drops the
// edit and quits.
namespace talmo {

class Form {
 public:
  // field: 1 for the first field added; key: the key that left it
  // (kKeyMouse for a click elsewhere).
  using ExitHook = std::function<void(int field, std::uint16_t key)>;

  Form(CellScreen& screen, KeySource& keys, const Palette& palette, Rect interior, FrameStyle style, int rows);

  void SetHeader(std::string header);
  void SetFooter(std::string footer);
  void AddText(int row, int column, std::string text);
  // The field's number (1 for the first, in tab order).
  int AddField(std::unique_ptr<FormField> field);
  // Ends the form on `key` (a key no field takes: a function key).
  void EndOn(std::uint16_t key) { ending_keys_.insert(key); }
  void SetExitHook(ExitHook hook) { hook_ = std::move(hook); }

  // Shows the form (if it is not shown) and runs it until a key ends it;
  // the form stays on screen for the caller to Hide or run again, and
  // returns that key. Without a terminal it returns Esc at once.
  std::uint16_t Run();
  void Hide();

  int CurrentField() const { return current_ + 1; }
  // The key that ended the last Run.
  std::uint16_t EndingKey() const { return ending_key_; }
  // The first form row the window shows.
  int TopRow() const { return top_; }
  bool Shown() const { return window_.Shown(); }

 private:
  struct Text {
    int row, column;
    std::string text;
  };
  enum class Leave { kLeft, kRefused };

  int WindowRows() const { return window_.Interior().bottom - window_.Interior().top + 1; }
  int MaxTop() const;
  bool Scrolls() const { return rows_ > WindowRows(); }
  void ScrollTo(int top);
  void KeepInView(int field);
  Leave LeaveCurrent(std::uint16_t key);
  void Enter(int field);
  void MoveBy(int step, std::uint16_t key);
  // Scrolling by wheel and scroll bar, and clicks on fields.
  void Mouse(const MouseEvent& event);
  int FieldAt(int screen_row, int screen_column) const;

  void Draw();
  void DrawScrollBar();
  int ThumbCell() const;

  CellScreen& screen_;
  KeySource& keys_;
  const Palette& palette_;
  std::string header_;
  std::string footer_;
  Window window_;
  int rows_;
  std::vector<Text> texts_;
  std::vector<std::unique_ptr<FormField>> fields_;
  std::set<std::uint16_t> ending_keys_;
  ExitHook hook_;
  int current_ = 0;
  int top_ = 1;
  bool dragging_ = false;
  std::uint16_t ending_key_ = 0;
};

}  // namespace talmo
