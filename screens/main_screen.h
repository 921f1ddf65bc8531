#pragma once

#include <cstdint>
#include <string>

#include "config/settings.h"
#include "platform/cell_screen.h"
#include "platform/file_system.h"
#include "platform/key_source.h"
#include "ui/palette.h"

// The main screen: one form over the input mask, the output type and the
// output path of `settings`, which it edits in place (nothing is saved).
// Enter in the input field, when the mask names no existing file, opens a
// directory list to choose one by browsing. Answers what the user asked for.
namespace talmo {

enum class MainCommand {
  kGo,          // F4
  kEditConfig,  // F5
  kQuit,        // Esc, and at once without a terminal
};

MainCommand MainScreen(CellScreen& screen, KeySource& keys, const Palette& palette, FileSystem& files,
                       Settings& settings);

// The mask the directory list is opened with: `mask`, with ".GED" added
// when its last path component has no extension.
std::string ListMask(const std::string& mask);

}  // namespace talmo
