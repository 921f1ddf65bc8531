#include "ui/pick_field.h"

#include "platform/key_source.h"
#include "ui/line_editor.h"

namespace talmo {

PickField::PickField(int row, int column, int width, std::string& value, Pick pick)
    : FormField(row, column, width), value_(value), pick_(std::move(pick)) {}

KeyUse PickField::Key(std::uint16_t key) {
  if (key == kKeyEnter) {
    if (pick_ && pick_(edited_)) return KeyUse::kNotMine;
    return KeyUse::kUsed;
  }
  if (IsCharacterKey(key) || key == kKeyCtrlV || key == kKeyBackspace || key == kKeyDelete) return KeyUse::kRefused;
  return KeyUse::kNotMine;
}

}  // namespace talmo
