#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "platform/display_attribute.h"
#include "screen_snapshots.h"
#include "screens/config_editor.h"
#include "screens/main_screen.h"
#include "tests/support/memory_file_system.h"
#include "ui/palette.h"

// Where the cursor is must show without the cursor: on a colour terminal
// and on a monochrome one (plain, bold, underline, reverse), the current
// field looks unlike the other fields, and every field unlike the text
// around it.
namespace talmo {
namespace {

struct Look {
  const char* name;
  bool monochrome;
  DisplayDepth depth;
};
constexpr Look kLooks[] = {
    {"colour", false, DisplayDepth::kColour16},
    {"monochrome", true, DisplayDepth::kMonochrome},
};

DisplayAttribute Shown(const CellScreen& screen, int row, int column, DisplayDepth depth) {
  return MapAttribute(screen.At(row, column).attr, depth);
}

// `current` and `other` are a cell of the current field and of another one;
// `plain` a cell of the window's text.
void ExpectCurrentStandsOut(const CellScreen& s, DisplayDepth depth, std::pair<int, int> current,
                            std::pair<int, int> other, std::pair<int, int> plain) {
  const DisplayAttribute current_look = Shown(s, current.first, current.second, depth);
  const DisplayAttribute other_look = Shown(s, other.first, other.second, depth);
  const DisplayAttribute plain_look = Shown(s, plain.first, plain.second, depth);
  EXPECT_NE(current_look, other_look);
  EXPECT_NE(current_look, plain_look);
  EXPECT_NE(other_look, plain_look);
}

TEST(CurrentFieldLook, StandsOutOnTheMainScreen) {
  for (const Look& look : kLooks) {
    SCOPED_TRACE(look.name);
    CellScreen screen;
    test::SnapshotKeys keys{screen};
    MemoryFileSystem files;
    Settings settings;
    SetDefaults(settings);
    keys.Push(kKeyTab);
    keys.Push(kKeyEsc);
    MainScreen(screen, keys, Palette{look.monochrome}, files, settings);
    // Input File(s) current, then Output Type; the prompts are plain text.
    ExpectCurrentStandsOut(keys.Snapshots().at(0), look.depth, {4, 30}, {23, 30}, {4, 5});
    ExpectCurrentStandsOut(keys.Snapshots().at(1), look.depth, {21, 30}, {4, 30}, {21, 5});
  }
}

TEST(CurrentFieldLook, StandsOutInTheConfigurationEditor) {
  for (const Look& look : kLooks) {
    SCOPED_TRACE(look.name);
    CellScreen screen;
    test::SnapshotKeys keys{screen};
    MemoryFileSystem files;
    Settings settings;
    SetDefaults(settings);
    std::string path = "A:\\TALMO.CFG";
    keys.Push(kKeyTab);
    keys.Push(kKeyEsc);
    EditConfiguration(screen, keys, Palette{look.monochrome}, files, settings, path);
    // "Do you want Headers?" (screen row 6, column 36) current, then the
    // duplicate-spouses answer (row 7, column 54).
    ExpectCurrentStandsOut(keys.Snapshots().at(0), look.depth, {6, 36}, {7, 54}, {6, 14});
    ExpectCurrentStandsOut(keys.Snapshots().at(1), look.depth, {7, 54}, {6, 36}, {7, 14});
  }
}

}  // namespace
}  // namespace talmo
