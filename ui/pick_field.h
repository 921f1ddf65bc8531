#pragma once

#include <functional>
#include <string>

#include "ui/form_field.h"

// A text field whose value is chosen, not typed: Enter hands the text to the
// owner's pick function (which opens a list, say) and a true answer means a
// value was chosen and the form goes on as after Enter in any field. Every
// typed character is refused.
namespace talmo {

class PickField final : public FormField {
 public:
  using Pick = std::function<bool(std::string& text)>;
  PickField(int row, int column, int width, std::string& value, Pick pick);

  void Begin() override { edited_ = value_; }
  KeyUse Key(std::uint16_t key) override;
  void Store() override { value_ = edited_; }
  std::string Shown(bool current) const override { return FieldCells(current ? edited_ : value_, Width()); }
  int CursorCell() const override { return 0; }

 private:
  std::string& value_;
  std::string edited_;
  Pick pick_;
};

}  // namespace talmo
