#pragma once

#include "ui/form_field.h"

// A one-character field for a yes/no setting: Y or N typed in either case,
// shown in upper case.
namespace talmo {

class YesNoField final : public FormField {
 public:
  YesNoField(int row, int column, bool& value) : FormField(row, column, 1), value_(value) {}

  void Begin() override { edited_ = value_; }
  KeyUse Key(std::uint16_t key) override;
  void Store() override { value_ = edited_; }
  std::string Shown(bool current) const override { return (current ? edited_ : value_) ? "Y" : "N"; }
  int CursorCell() const override { return 0; }

 private:
  bool& value_;
  bool edited_ = false;
};

}  // namespace talmo
