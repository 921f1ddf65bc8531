#pragma once

#include <iosfwd>
#include <string>

#include "config/settings.h"
#include "platform/cell_screen.h"
#include "platform/file_system.h"
#include "platform/key_source.h"
#include "ui/palette.h"

// The configuration editor: one scrolling form over everything in the
// settings that the main screen does not edit, its fields bound straight to
// `settings` (an accepted value is there at once; there is no undo). F2
// saves and F3 loads through a prompt that edits `config_path`, which keeps
// the edited name for the rest of the run; F4 or Esc leave. An I/O error
// while loading or saving is told in a box and the editor goes on where it
// was, the settings as they were; the line naming it goes to `notes`.
namespace talmo {

void EditConfiguration(CellScreen& screen, KeySource& keys, const Palette& palette, FileSystem& fs, Settings& settings,
                       std::string& config_path, std::ostream* notes = nullptr);

// The prompts: unless left with Esc, the settings are saved to (loaded
// from) the name as edited. The Load prompt answers false when the load
// failed, the settings being as they were.
void SaveConfigurationPrompt(CellScreen& screen, KeySource& keys, const Palette& palette, FileSystem& fs,
                             const Settings& settings, std::string& config_path, std::ostream* notes = nullptr);
bool LoadConfigurationPrompt(CellScreen& screen, KeySource& keys, const Palette& palette, FileSystem& fs,
                             Settings& settings, std::string& config_path, std::ostream* notes = nullptr);

}  // namespace talmo
