#include "platform/signal_guard.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>

namespace talmo {

namespace {

// Ctrl-C, Ctrl-\, kill, and the terminal's hang-up (its window closed).
// SIGQUIT ends the program like the others, without a core file: what it
// would dump is of no use to a user, and the terminal must be given back.
constexpr int kGuardedSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// The name lives in one of two buffers; a new name is written into the one
// the handler is not pointed at, then published, so the handler never sees
// a half-written name.
struct NameBuffer {
  char bytes[512];
  std::size_t size;
};
NameBuffer g_names[2];
std::size_t g_next_name = 0;  // touched only by the thread that sets names
std::atomic<NameBuffer*> g_current{nullptr};
// The unfinished file's path, NUL-terminated, published the same way.
struct PathBuffer {
  char bytes[4096];
};
PathBuffer g_paths[2];
std::size_t g_next_path = 0;
std::atomic<PathBuffer*> g_unfinished{nullptr};
std::atomic<void (*)()> g_restore{nullptr};
std::atomic_flag g_handling = ATOMIC_FLAG_INIT;

void WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(2, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void WriteText(std::string_view text) { WriteAll(text.data(), text.size()); }

void OnSignal(int signal_number) {
  // A second signal, on this thread or another, waits for the first to end
  // the program.
  if (g_handling.test_and_set()) {
    for (;;) pause();
  }
  const int saved_errno = errno;
  if (const PathBuffer* path = g_unfinished.load()) unlink(path->bytes);
  if (void (*restore)() = g_restore.load()) restore();
  char digits[4];
  std::size_t count = 0;
  for (int n = signal_number; n > 0 && count < sizeof digits; n /= 10)
    digits[count++] = static_cast<char>('0' + n % 10);
  std::reverse(digits, digits + count);
  WriteText("Stopped by signal ");
  WriteAll(digits, count);
  if (const NameBuffer* name = g_current.load()) {
    WriteText(": ");
    WriteAll(name->bytes, name->size);
    WriteText(" is not written");
  }
  WriteText("\n");
  errno = saved_errno;
  _exit(128 + signal_number);
}

}  // namespace

HeldSignals::HeldSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal_number : kGuardedSignals) sigaddset(&held, signal_number);
  pthread_sigmask(SIG_BLOCK, &held, &before_);
}

HeldSignals::~HeldSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

void InstallSignalGuard() {
  for (int signal_number : kGuardedSignals) {
    struct sigaction old {};
    if (sigaction(signal_number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigfillset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }
}

void SetTerminalRestore(void (*restore)()) { g_restore.store(restore); }

void SetIncompleteOutput(std::string_view name) {
  NameBuffer* next = &g_names[g_next_name];
  g_next_name = 1 - g_next_name;
  next->size = std::min(name.size(), sizeof next->bytes);
  std::copy_n(name.data(), next->size, next->bytes);
  g_current.store(next);
}

void ClearIncompleteOutput() { g_current.store(nullptr); }

void SetUnfinishedFile(std::string_view path) {
  // A path cut short could name another file: one too long is left alone.
  if (path.size() >= sizeof(PathBuffer::bytes)) {
    g_unfinished.store(nullptr);
    return;
  }
  PathBuffer* next = &g_paths[g_next_path];
  g_next_path = 1 - g_next_path;
  std::copy_n(path.data(), path.size(), next->bytes);
  next->bytes[path.size()] = '\0';
  g_unfinished.store(next);
}

void ClearUnfinishedFile() { g_unfinished.store(nullptr); }

}  // namespace talmo
