#pragma once

#include <span>
#include <string>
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

// The lines most a message box holds, with its frame and shadow on the
// screen.
inline constexpr std::size_t kMessageLines = 20;

// The same with a header on the frame's top edge and several lines, left
// aligned, the box centred on row 12. Lines past kMessageLines are left
// out; lines too long for the screen are cut.
void ShowMessageLines(CellScreen& screen, KeySource& keys, const Palette& palette, std::string_view header,
                      std::span<const std::string> lines);

}  // namespace talmo
