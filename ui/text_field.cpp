#include "ui/text_field.h"

namespace talmo {

std::string FieldCells(const std::string& text, int width) {
  std::string shown = text.substr(0, static_cast<std::size_t>(width));
  shown.resize(static_cast<std::size_t>(width), ' ');
  return shown;
}

TextField::TextField(int row, int column, Options options, std::string& value)
    : FormField(row, column, options.width),
      value_(value),
      editor_({options.max_length, options.width, options.upper_case, LineEditor::Accepts::kAny}) {}

std::string TextField::Shown(bool current) const { return current ? editor_.Visible() : FieldCells(value_, Width()); }

}  // namespace talmo
