#include "conversion/thread_plan.h"

#include <algorithm>

#include "platform/cpu_budget.h"

namespace talmo {

// Smaller inputs are over before threads would pay for their start.
bool WorthThreads(std::int64_t input_size) {
  return input_size >= 4 * static_cast<std::int64_t>(ThreadPlan{}.chunk_bytes);
}

ThreadPlan BatchPlan(std::int64_t input_size) {
  // The processors are counted only for inputs that could use them: a run
  // over many small files asks the kernel nothing per file.
  if (!WorthThreads(input_size)) return ThreadPlan{};
  return BatchPlan(input_size, UsableProcessors());
}

ThreadPlan BatchPlan(std::int64_t input_size, int usable_processors) {
  ThreadPlan plan;
  // The reading and the writing thread take two processors. Measured on
  // 100 MB extracts: on one processor threads only take turns (8 to 37 %
  // slower), on two one conversion thread gains at most 8 % for a fifth
  // more CPU time; on three two conversion threads gain a quarter to two
  // fifths, one thread hardly anything.
  if (usable_processors < 3 || !WorthThreads(input_size)) return plan;
  plan.threads = std::clamp(usable_processors - 2, 2, 6);
  return plan;
}

}  // namespace talmo
