#include "screens/io_failure_box.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "screen_rows.h"

namespace talmo {
namespace {

using test::Row;

// A name longer than the screen keeps its end, where the file's own name
// is; the line for standard error goes to the notes whole.
TEST(IoFailureBox, ALongNameKeepsItsEndAndTheNotesGetTheWholeLine) {
  CellScreen screen;
  test::SnapshotKeys keys(screen);
  keys.Push(kKeyEnter);
  const std::string name = "C:\\" + std::string(80, 'D') + "\\SMITH.DBF";
  const ProgramExit failure{
      3, "Path not found\n\n", "talmo: cannot create " + name + ": Path not found\n", "Path not found", "create", name,
      ""};
  std::ostringstream notes;
  ShowIoFailure(screen, keys, Palette{}, failure, &notes);
  ASSERT_EQ(keys.Snapshots().size(), 1u);
  const CellScreen& shown = keys.Snapshots()[0];
  EXPECT_NE(Row(shown, 11).find(" Path not found "), std::string::npos);
  EXPECT_EQ(Row(shown, 12, 1, 78), "│ Cannot create ..." + std::string(47, 'D') + "\\SMITH.DBF │");
  EXPECT_EQ(Row(shown, 13, 1, 1), "└");  // one line: the host form is the name
  EXPECT_EQ(notes.str(), failure.errors);
}

}  // namespace
}  // namespace talmo
