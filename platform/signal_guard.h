#pragma once

#include <signal.h>

#include <string_view>

// What the program does when SIGINT, SIGQUIT, SIGTERM or SIGHUP arrives: it
// gives the terminal back (modes, cursor, alternate screen, mouse reports;
// a terminal without an alternate screen is cleared), says on standard
// error which output file is not written, and ends with status 128 + the
// signal number (no core file for SIGQUIT). The file being made to take
// that output's place (output_channel.h) is removed, so an earlier file of
// the output's name stays as it was, or there is none.
//
// This is the one process-wide piece of the program: a signal handler can
// reach nothing else. It holds only what the handler needs, ready to be
// written with write(2), so that the handler does nothing that is unsafe
// in a signal.
namespace talmo {

// Installs the handler for the four signals. A signal that was ignored
// when the program started (nohup, a background job of a shell) stays
// ignored.
void InstallSignalGuard();

// The plain function that gives the terminal back; null for none. It is
// called from the signal handler, so it must be async-signal-safe.
void SetTerminalRestore(void (*restore)());

// The output being made, named in the line the handler writes;
// cleared when the file is closed. Names are cut to fit a fixed buffer.
void SetIncompleteOutput(std::string_view name);
void ClearIncompleteOutput();

// A file of the program's that is no output yet and that a signal removes
// (unlink(2) only): the file being made to take an output's place, or a
// temporary a writer makes for an output in memory. One at a time; cleared
// when the file takes its place or is removed. A path longer than PATH_MAX
// is not kept (the file then stays, under its hidden name, until a later
// run over the same output removes it).
void SetUnfinishedFile(std::string_view path);
void ClearUnfinishedFile();

// Holds the four signals back while it lives; one that arrives meanwhile is
// handled when it ends. For a library call that makes files of its own and
// removes them again (libxlsxwriter's temporaries), so that no signal comes
// between the two and leaves one behind.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t before_;
};

// Names the output file for as long as it is being written.
class IncompleteOutputScope {
 public:
  explicit IncompleteOutputScope(std::string_view name) { SetIncompleteOutput(name); }
  ~IncompleteOutputScope() { ClearIncompleteOutput(); }
  IncompleteOutputScope(const IncompleteOutputScope&) = delete;
  IncompleteOutputScope& operator=(const IncompleteOutputScope&) = delete;
};

}  // namespace talmo
