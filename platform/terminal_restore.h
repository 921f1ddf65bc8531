#pragma once

#include <string_view>

#include <termios.h>

// Giving the terminal back from a signal handler, where ncurses cannot be
// called. The running Terminal arms it with the line settings it found and
// the reset sequences of the terminal (leave the alternate screen, show the
// cursor, plain attributes, mouse reports off); the handler then calls
// RestoreTerminalFromSignal, which only writes those bytes and sets those
// settings back. It is process-wide because a handler has nothing else to
// reach: there is one controlling terminal to give back.
namespace talmo {

// Async-signal-safe: write() and tcsetattr() only. Does nothing when no
// Terminal is running, so it may be called from any handler at any time.
void RestoreTerminalFromSignal();

// For the Terminal itself: what to restore, and that it no longer applies.
// The reset text is cut at 255 bytes.
void ArmSignalRestore(int fd, const termios& settings, std::string_view reset);
void DisarmSignalRestore();

}  // namespace talmo
