#pragma once

#include <cstdint>
#include <string>

#include "ui/line_editor.h"

// One entry field of a form, placed at a row and column of the form (from
// 1). A field is bound to a value its owner keeps: while it is the current
// field it edits a copy, and the copy reaches the value only through Store,
// which the form calls once Check has accepted it. Every other time the
// field shows the bound value itself, so a value changed behind the form's
// back shows at the next redraw.
namespace talmo {

class FormField {
 public:
  FormField(int row, int column, int width) : row_(row), column_(column), width_(width) {}
  virtual ~FormField() = default;
  FormField(const FormField&) = delete;
  FormField& operator=(const FormField&) = delete;

  int Row() const { return row_; }
  int Column() const { return column_; }
  int Width() const { return width_; }

  // The field becomes current: editing starts from the bound value.
  virtual void Begin() = 0;
  virtual KeyUse Key(std::uint16_t key) = 0;
  // Empty when the edited value may be stored; otherwise the message that
  // says why not.
  virtual std::string Check() const { return {}; }
  virtual void Store() = 0;
  // Check refused the edit and the field stays current: what was refused
  // stays shown, and the first key typed replaces it, as on entering.
  virtual void Refused() {}
  // The `width` cells the field shows: the edited copy while it is current,
  // else the bound value.
  virtual std::string Shown(bool current) const = 0;
  // Where the cursor stands while the field is current (0 to width - 1, or
  // width just after a full field).
  virtual int CursorCell() const = 0;

 private:
  int row_;
  int column_;
  int width_;
};

// The part of a bound text a field shows when it is not current.
std::string FieldCells(const std::string& text, int width);

}  // namespace talmo
