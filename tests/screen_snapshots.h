#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cell_screen.h"
#include "platform/key_source.h"
#include "tests/support/scripted_keys.h"

// Modal screens keep the screen to themselves until they return; these keys
// take a copy of the screen each time a key is read, so a test can look at
// what the user saw before each key (snapshots[i] before the i-th key).
namespace talmo::test {

class SnapshotKeys final : public KeySource {
 public:
  explicit SnapshotKeys(const CellScreen& screen) : screen_(screen) {}

  ScriptedKeys& Script() { return script_; }
  void Push(std::uint16_t key) { script_.Push(key); }
  void Type(const std::string& text) {
    for (char c : text) script_.Type(c);
  }
  void PushMouse(MouseEvent event) { script_.PushMouse(event); }

  bool KeyWaiting() override { return script_.KeyWaiting(); }
  std::uint16_t ReadKey() override {
    snapshots_.push_back(screen_);
    return script_.ReadKey();
  }
  bool Interactive() const override { return true; }
  MouseEvent LastMouse() const override { return script_.LastMouse(); }
  bool MousePresent() const override { return true; }

  // The screen each time a key was read; a test may clear them.
  std::vector<CellScreen>& Snapshots() { return snapshots_; }
  const std::vector<CellScreen>& Snapshots() const { return snapshots_; }

 private:
  const CellScreen& screen_;
  ScriptedKeys script_;
  std::vector<CellScreen> snapshots_;
};

// One screen row as UTF-8: the frame, scroll-bar and control-character
// glyphs as they look, other bytes above 0x7F as \xNN.
std::string ScreenRow(const CellScreen& screen, int row);
// Columns `first` to `last` of a row, the same way.
std::string ScreenText(const CellScreen& screen, int row, int first, int last);

}  // namespace talmo::test
