#include "platform/terminal_restore.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <unistd.h>

namespace talmo {
namespace {

// Written while disarmed, read by a handler only while armed.
struct SignalRestore {
  std::atomic<bool> armed{false};
  int fd = -1;
  termios settings{};
  char reset[256] = {};
  std::size_t reset_size = 0;
};

// Constant-initialised, so a handler never runs a constructor.
constinit SignalRestore saved_for_signal;

SignalRestore& Saved() { return saved_for_signal; }

}  // namespace

void ArmSignalRestore(int fd, const termios& settings, std::string_view reset) {
  SignalRestore& saved = Saved();
  saved.armed.store(false);
  saved.fd = fd;
  saved.settings = settings;
  saved.reset_size = std::min(reset.size(), sizeof saved.reset - 1);
  std::memcpy(saved.reset, reset.data(), saved.reset_size);
  saved.armed.store(true);
}

void DisarmSignalRestore() { Saved().armed.store(false); }

void RestoreTerminalFromSignal() {
  SignalRestore& saved = Saved();
  if (!saved.armed.exchange(false)) return;
  std::size_t done = 0;
  while (done < saved.reset_size) {
    ssize_t n = write(saved.fd, saved.reset + done, saved.reset_size - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  tcsetattr(saved.fd, TCSANOW, &saved.settings);
}

}  // namespace talmo
