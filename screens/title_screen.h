#pragma once

#include "platform/cell_screen.h"
#include "ui/palette.h"

// The title screen of an interactive run: a shaded background and the
// banner over it, shown while the settings load.
namespace talmo {

// Every cell a medium shade in the background colour; also what clears the
// banner away afterwards.
void FillBackground(CellScreen& screen, const Palette& palette);
// The banner over rows 4 to 20, columns 3 to 77; in colour with a shadow
// one row below and two columns to the right that keeps the shading.
void ShowTitleScreen(CellScreen& screen, const Palette& palette);

}  // namespace talmo
