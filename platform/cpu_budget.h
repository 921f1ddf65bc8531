#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// How many processors this process may really use: the CPUs its affinity
// mask allows (taskset, a cpuset) and the CPU quota of its cgroup (a
// container's or a CI runner's limit), whichever is smaller. The machine's
// processor count says nothing about either.
namespace talmo {

// The processors this process may use, at least 1.
int UsableProcessors();

// The CPUs the affinity mask of this process allows, at least 1.
int AffinityProcessors();

// A cgroup v2 cpu.max text: "max PERIOD" sets no quota (0); "QUOTA PERIOD"
// allows QUOTA/PERIOD CPUs, rounded up. Text of any other shape is no quota.
int QuotaProcessors(std::string_view cpu_max);

// The path of this process's cgroup in the unified (v2) hierarchy, from the
// text of /proc/self/cgroup (its "0::PATH" line); nullopt when there is none.
std::optional<std::string> UnifiedCgroupPath(std::string_view proc_self_cgroup);

// Reads a whole small file; nullopt when it cannot be read.
using TextFileReader = std::function<std::optional<std::string>(const std::string& path)>;

// The tightest CPU quota over the cgroup of this process and every cgroup
// above it (a parent's quota binds its children), read through `read` from
// the hierarchy mounted at `cgroup_root`; 0 when none is set.
int CgroupQuotaProcessors(std::string_view proc_self_cgroup, const std::string& cgroup_root,
                          const TextFileReader& read);

}  // namespace talmo
