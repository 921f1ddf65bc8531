#include <malloc.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "control/driver.h"
#include "platform/host_file_system.h"
#include "platform/program_exit.h"

int main(int argc, char** argv) {
  // A file-size limit or a closed pipe must show up as a failed write, not
  // kill the program before it can say so.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  // Each file's channels take and give back a few buffers of 256 KiB. By
  // default the allocator maps such blocks afresh and returns the freed top
  // of the heap to the system, so every file paid for new zeroed pages (a
  // third of the time of a run over many small files); kept, they are
  // reused. The peak memory is that of one file either way.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 16 << 20);

  talmo::HostFileSystem fs(talmo::DriveMapFromEnvironment());
  talmo::CellScreen screen;
  talmo::NoKeys keys;
  talmo::SystemClock clock;
  talmo::Driver driver({fs, screen, keys, clock, &std::cerr, isatty(0) == 1 && isatty(1) == 1});
  std::vector<std::string> parameters(argv + 1, argv + argc);
  try {
    return driver.Run(parameters);
  } catch (const talmo::ProgramExit& exit) {
    std::fwrite(exit.output.data(), 1, exit.output.size(), stdout);
    std::fflush(stdout);
    return exit.status;
  }
}
