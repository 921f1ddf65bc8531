#pragma once

#include <iosfwd>

#include "platform/cell_screen.h"
#include "platform/key_source.h"
#include "platform/program_exit.h"
#include "ui/palette.h"

// An I/O failure that the screens go on from, where a batch run would end:
// the fixed message on the box's top edge, then what was done to which
// file, as the program named it and as this machine knows it, until a key.
// The line that names it on standard error goes to `notes`.
namespace talmo {

void ShowIoFailure(CellScreen& screen, KeySource& keys, const Palette& palette, const ProgramExit& failure,
                   std::ostream* notes);

}  // namespace talmo
