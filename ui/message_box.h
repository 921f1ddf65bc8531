#pragma once

#include <string_view>

#include "platform/cell_screen.h"
#include "platform/key_source.h"
#include "ui/palette.h"

namespace talmo {

// A one-line message in a frame in the middle of the screen (row 12, as the
// questions are) until any key
// (or a mouse button) is pressed; the screen and its cursor are then as
// they were. Without a terminal nobody could close it, so nothing is shown.
void ShowMessage(CellScreen& screen, KeySource& keys, const Palette& palette, std::string_view text);

}  // namespace talmo
