#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>

#include "platform/cell_screen.h"
#include "platform/display_attribute.h"
#include "platform/input_decoder.h"
#include "platform/key_decoder.h"
#include "platform/key_source.h"

// The real terminal: shows one CellScreen through ncurses and turns what is
// typed into PC key codes.
//
// Call order: Start once (false when there is no usable terminal; nothing is
// changed then, and the program goes on without one), then any mix of
// drawing into the screen, KeyWaiting, ReadKey and Present, then Stop (or
// let the destructor do it), which gives the terminal back as it was found.
//
// The screen is copied out when ReadKey is about to wait, when Present is
// called, and at most every 30 ms or so from KeyWaiting while the screen
// changes (a conversion calls KeyWaiting once per line read). Only cells
// that changed since the last copy are sent.
//
// Keys are read as the bytes the terminal sends, escape sequences and all,
// by an InputDecoder (input_decoder.h) that knows the common terminals'
// forms as well as those the terminal type lists, in the character set of
// the user's locale (UTF-8, or a single-byte set such as Latin-1). While the screens run, flow
// control (Ctrl-S, Ctrl-Q) and the translation of CR and LF are off, so
// those keys reach the program; Ctrl-C still raises SIGINT. While the
// terminal is smaller than the screen, nothing typed counts.
//
// Resizes arrive through the handler ncurses sets for SIGWINCH when it
// finds none, so the program must not take that signal for itself. A
// handler for the signals that end the program gives the terminal back with
// RestoreTerminalFromSignal (terminal_restore.h).
namespace talmo {

class Terminal final : public KeySource {
 public:
  explicit Terminal(CellScreen& screen, ColourChoice choice = ColourChoice::kByTerminal);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Takes over the controlling terminal (/dev/tty).
  bool Start();
  void Stop();
  bool Running() const { return session_ != nullptr; }

  // Whether the program should draw with its colour attribute set: the
  // command line's choice, or the terminal's (see UseColourSet).
  bool ColourSet() const { return colour_set_; }

  // Shows the screen as it stands now, for the program to call before it
  // waits anywhere but in ReadKey.
  void Present() override;

  // Cheap when nothing is queued: the terminal is looked at only every 1024
  // calls and then at most every 30 ms, or at once after a ReadKey. Keys
  // typed in between are queued and handed out one per ReadKey, in order.
  bool KeyWaiting() override {
    if (!queue_.empty()) return true;
    if (--countdown_ > 0) return false;
    return Look();
  }
  // Shows the screen, then waits for a key (redrawing after a resize).
  // Esc when the terminal is gone, so a waiting loop always ends.
  std::uint16_t ReadKey() override;
  bool Interactive() const override { return true; }
  MouseEvent LastMouse() const override { return last_mouse_; }
  bool MousePresent() const override { return mouse_present_; }

 private:
  struct Session;  // the ncurses side, kept out of this header
  struct Input {
    std::uint16_t key = 0;
    MouseEvent mouse;
  };
  static constexpr int kCallsPerLook = 1024;
  static constexpr std::chrono::milliseconds kLookInterval{30};
  // Bytes found after the program was away from the terminal this long
  // (closing a workbook, say) were typed at times nobody knows.
  static constexpr std::chrono::milliseconds kBacklogAfter{100};

  bool Look();
  // Reads what the terminal has for us into the queue; with `wait`, blocks
  // until at least one key is queued. False when the terminal is gone.
  bool Fill(bool wait);
  void TakeInput(int value);  // a byte, or a curses key code
  void Queue(const TerminalInput& input);
  void Resized();
  void DrawCell(int index, Cell cell);
  void DrawNotice();

  CellScreen& screen_;
  ColourChoice choice_;
  std::unique_ptr<Session> session_;
  bool colour_set_ = false;
  DisplayDepth depth_ = DisplayDepth::kMonochrome;
  bool mouse_present_ = false;
  bool too_small_ = false;

  std::array<Cell, CellScreen::kRows * CellScreen::kColumns> shadow_{};
  bool shadow_valid_ = false;
  std::uint64_t presented_version_ = 0;
  CellScreen::Cursor shown_cursor_;
  bool cursor_known_ = false;

  std::deque<Input> queue_;
  InputDecoder decoder_;
  MouseDecoder mouse_decoder_;
  MouseEvent last_mouse_;
  int countdown_ = 1;
  bool look_now_ = true;
  std::chrono::steady_clock::time_point last_look_{};
  std::chrono::steady_clock::time_point last_read_{};
  bool backlog_ = false;
};

}  // namespace talmo
