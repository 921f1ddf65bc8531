#pragma once

#include <cstddef>
#include <string>

#include "ui/form_field.h"
#include "ui/line_editor.h"

// A text field: any characters (control characters through Ctrl-V), at most
// `max_length` of them, shown in `width` cells and scrolled sideways when
// longer; optionally every letter forced to upper case.
namespace talmo {

class TextField final : public FormField {
 public:
  struct Options {
    int width = 1;
    std::size_t max_length = 255;
    bool upper_case = false;
  };
  TextField(int row, int column, Options options, std::string& value);

  void Begin() override { editor_.Begin(value_); }
  KeyUse Key(std::uint16_t key) override { return editor_.Key(key); }
  void Store() override { value_ = editor_.Text(); }
  std::string Shown(bool current) const override;
  int CursorCell() const override { return editor_.CursorCell(); }

  const LineEditor& Editor() const { return editor_; }

 private:
  std::string& value_;
  LineEditor editor_;
};

}  // namespace talmo
