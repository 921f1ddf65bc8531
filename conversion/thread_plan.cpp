#include "conversion/thread_plan.h"

#include <algorithm>

#include "platform/cpu_budget.h"

namespace talmo {

// Smaller inputs are over before threads would pay for their start.
bool WorthThreads(std::int64_t input_size) { return input_size >= 512 * 1024; }

ThreadPlan BatchPlan(std::int64_t input_size) {
  // The processors are counted only for inputs that could use them: a run
  // over many small files asks the kernel nothing per file.
  if (!WorthThreads(input_size)) return ThreadPlan{};
  return BatchPlan(input_size, UsableProcessors());
}

ThreadPlan BatchPlan(std::int64_t input_size, int usable_processors) {
  ThreadPlan plan;
  // On one processor threads only take turns. On two, one conversion
  // thread works beside the writing thread, which converts the chunk after
  // the one it waits for. From three on, a conversion thread per processor
  // beyond two (a third on four gains nothing), up to six: past that the
  // writing thread, which writes every record, sets the pace.
  if (usable_processors < 2 || !WorthThreads(input_size)) return plan;
  plan.threads = usable_processors == 2 ? 1 : std::clamp(usable_processors - 2, 2, 6);
  return plan;
}

}  // namespace talmo
