#pragma once

#include <cstdint>
#include <string>

#include "ui/form_field.h"
#include "ui/line_editor.h"

// A number of up to `digits` digit places, bound to a 16-bit value and
// checked against a range when the field is left: a value outside it is
// refused with a message that names the range, and the next digit typed
// starts a new number. An empty field is 0. All the digits are always in
// view, so what is accepted is what the field shows.
namespace talmo {

class NumberField final : public FormField {
 public:
  struct Options {
    int digits = 3;
    std::uint16_t low = 0;
    std::uint16_t high = 999;
  };
  NumberField(int row, int column, Options options, std::uint16_t& value);

  void Begin() override { editor_.Begin(std::to_string(value_)); }
  KeyUse Key(std::uint16_t key) override;
  std::string Check() const override;
  void Store() override;
  void Refused() override { editor_.Begin(editor_.Text()); }
  std::string Shown(bool current) const override;
  int CursorCell() const override { return editor_.CursorCell(); }

 private:
  unsigned long Edited() const;

  Options options_;
  std::uint16_t& value_;
  LineEditor editor_;
};

}  // namespace talmo
