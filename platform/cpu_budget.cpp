#include "platform/cpu_budget.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>

namespace talmo {

namespace {

// The kernel's small text files (a few hundred bytes).
std::optional<std::string> ReadTextFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || text.size() > 1 << 16) {
      close(fd);
      if (n < 0) return std::nullopt;
      return text;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// A whole unsigned decimal number, nothing else.
std::optional<std::uint64_t> ParseCount(std::string_view text) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

int AffinityProcessors() {
  // The mask is sized for the machine's CPU numbers, which may pass the
  // fixed cpu_set_t on very large machines: grow it until the kernel takes it.
  for (int cpus = 1024; cpus <= 1 << 20; cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(static_cast<std::size_t>(cpus));
    if (set == nullptr) return 1;
    const std::size_t size = CPU_ALLOC_SIZE(static_cast<std::size_t>(cpus));
    CPU_ZERO_S(size, set);
    if (sched_getaffinity(0, size, set) == 0) {
      const int count = CPU_COUNT_S(size, set);
      CPU_FREE(set);
      return std::max(count, 1);
    }
    CPU_FREE(set);
    if (errno != EINVAL) return 1;
  }
  return 1;
}

int QuotaProcessors(std::string_view cpu_max) {
  while (!cpu_max.empty() && (cpu_max.back() == '\n' || cpu_max.back() == ' ')) cpu_max.remove_suffix(1);
  const std::size_t space = cpu_max.find(' ');
  if (space == std::string_view::npos) return 0;
  const std::optional<std::uint64_t> quota = ParseCount(cpu_max.substr(0, space));
  const std::optional<std::uint64_t> period = ParseCount(cpu_max.substr(space + 1));
  if (!quota || !period || *quota == 0 || *period == 0) return 0;  // "max", or nonsense
  const std::uint64_t cpus = *quota / *period + (*quota % *period != 0 ? 1 : 0);
  return static_cast<int>(std::min<std::uint64_t>(cpus, 1 << 20));
}

std::optional<std::string> UnifiedCgroupPath(std::string_view proc_self_cgroup) {
  while (!proc_self_cgroup.empty()) {
    const std::size_t end = std::min(proc_self_cgroup.find('\n'), proc_self_cgroup.size());
    const std::string_view line = proc_self_cgroup.substr(0, end);
    if (line.starts_with("0::/")) return std::string(line.substr(3));
    proc_self_cgroup.remove_prefix(std::min(end + 1, proc_self_cgroup.size()));
  }
  return std::nullopt;
}

int CgroupQuotaProcessors(std::string_view proc_self_cgroup, const std::string& cgroup_root,
                          const TextFileReader& read) {
  std::optional<std::string> path = UnifiedCgroupPath(proc_self_cgroup);
  if (!path) return 0;
  int tightest = 0;
  // From the process's own cgroup up to the root; the root itself has no
  // cpu.max, but inside a container the root seen is the container's own.
  for (std::string cgroup = *path;;) {
    while (cgroup.size() > 1 && cgroup.back() == '/') cgroup.pop_back();
    const std::string file = cgroup_root + (cgroup == "/" ? "" : cgroup) + "/cpu.max";
    if (std::optional<std::string> text = read(file)) {
      const int cpus = QuotaProcessors(*text);
      if (cpus > 0 && (tightest == 0 || cpus < tightest)) tightest = cpus;
    }
    if (cgroup == "/") break;
    const std::size_t slash = cgroup.find_last_of('/');
    cgroup = slash == 0 ? "/" : cgroup.substr(0, slash);
  }
  return tightest;
}

int UsableProcessors() {
  int usable = AffinityProcessors();
  if (std::optional<std::string> cgroup = ReadTextFile("/proc/self/cgroup")) {
    const int quota = CgroupQuotaProcessors(*cgroup, "/sys/fs/cgroup", ReadTextFile);
    if (quota > 0) usable = std::min(usable, quota);
  }
  return std::max(usable, 1);
}

}  // namespace talmo
