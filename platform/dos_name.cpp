#include "platform/dos_name.h"

namespace talmo {

bool DosPathCanHold(std::string_view name) {
  for (char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '\\' || c == '/' || c == ':' || code < 0x20 || code == 0x7F) return false;
  }
  return !name.empty();
}

}  // namespace talmo
