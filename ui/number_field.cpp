#include "ui/number_field.h"

#include "platform/key_source.h"

namespace talmo {

NumberField::NumberField(int row, int column, Options options, std::uint16_t& value)
    : FormField(row, column, options.digits),
      options_(options),
      value_(value),
      editor_({static_cast<std::size_t>(options.digits), options.digits, false, LineEditor::Accepts::kDigits}) {}

KeyUse NumberField::Key(std::uint16_t key) {
  // Digits only: Ctrl-V has nothing to enter here.
  if (key == kKeyCtrlV) return KeyUse::kRefused;
  return editor_.Key(key);
}

unsigned long NumberField::Edited() const {
  unsigned long n = 0;
  for (char c : editor_.Text()) n = n * 10 + static_cast<unsigned long>(c - '0');
  return n;
}

std::string NumberField::Check() const {
  unsigned long n = Edited();
  if (n >= options_.low && n <= options_.high) return {};
  return "Enter a number from " + std::to_string(options_.low) + " to " + std::to_string(options_.high);
}

void NumberField::Store() { value_ = static_cast<std::uint16_t>(Edited()); }

std::string NumberField::Shown(bool current) const {
  return current ? editor_.Visible() : FieldCells(std::to_string(value_), Width());
}

}  // namespace talmo
