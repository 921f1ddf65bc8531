#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "control/driver.h"
#include "control/terminal_session.h"
#include "platform/host_file_system.h"
#include "platform/host_names.h"
#include "platform/program_exit.h"
#include "platform/signal_guard.h"
#include "platform/standard_streams.h"
#include "platform/terminal_restore.h"

int main(int argc, char** argv) {
  // Before anything is opened: a closed standard error would otherwise be
  // the output file, and the program's notes would land in it.
  if (!talmo::OpenMissingStandardStreams()) return 1;
  talmo::InstallSignalGuard();
  talmo::SetTerminalRestore(talmo::RestoreTerminalFromSignal);
  // A file-size limit or a closed pipe must show up as a failed write, not
  // kill the program before it can say so.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);

  talmo::HostFileSystem fs(talmo::DriveMapFromEnvironment());
  talmo::CellScreen screen;
  talmo::NoKeys keys;
  talmo::SystemClock clock;
  talmo::TerminalSession session(screen);
  // No plans: the machine chooses the threads of a large file, and small
  // files are converted ahead on the processors those threads would use, in
  // a batch run nobody can stop.
  talmo::Driver driver({.fs = fs,
                        .screen = screen,
                        .keys = keys,
                        .clock = clock,
                        .notes = &std::cerr,
                        .terminal = isatty(0) == 1 && isatty(1) == 1,
                        .session = &session,
                        .out = &std::cout});
  // Names on the command line are the host's (UTF-8); the program's are code page 437.
  std::vector<std::string> parameters;
  for (int i = 1; i < argc; ++i) parameters.push_back(talmo::NameFromHost(argv[i]));
  try {
    return driver.Run(parameters);
  } catch (const talmo::ProgramExit& exit) {
    std::fwrite(exit.output.data(), 1, exit.output.size(), stdout);
    std::fflush(stdout);
    std::fwrite(exit.errors.data(), 1, exit.errors.size(), stderr);
    return exit.status;
  }
}
