#pragma once

#include <string_view>

#include "platform/cell_screen.h"
#include "platform/key_source.h"
#include "ui/palette.h"

namespace talmo {

// The kit's own short message: one line in a framed box in the middle of
// the screen, until any key (or a mouse click). What the box covered is put
// back. With no terminal nobody can read it or answer, so nothing is shown.
void ShowMessage(CellScreen& screen, KeySource& keys, const Palette& palette, std::string_view text);

}  // namespace talmo
