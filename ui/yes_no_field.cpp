#include "ui/yes_no_field.h"

#include "platform/key_source.h"
#include "ui/line_editor.h"

namespace talmo {

KeyUse YesNoField::Key(std::uint16_t key) {
  if (!IsCharacterKey(key)) return key == kKeyCtrlV ? KeyUse::kRefused : KeyUse::kNotMine;
  switch (KeyChar(key)) {
    case 'Y':
    case 'y': edited_ = true; return KeyUse::kUsed;
    case 'N':
    case 'n': edited_ = false; return KeyUse::kUsed;
    default: return KeyUse::kRefused;
  }
}

}  // namespace talmo
