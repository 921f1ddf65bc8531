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
// directory list to choose one by browsing. Returns the command that ended
// the form: kMainGo (F4), kMainEditConfig (F5) or the kit's quit command
// (Esc).
namespace talmo {

inline constexpr std::uint16_t kMainGo = 200;
inline constexpr std::uint16_t kMainEditConfig = 201;

std::uint16_t MainScreen(CellScreen& screen, KeySource& keys, const Palette& palette, FileSystem& files,
                         Settings& settings);

// The mask the directory list is opened with: `mask`, with ".GED" added
// when its last path component has no extension.
std::string ListMask(const std::string& mask);

}  // namespace talmo
