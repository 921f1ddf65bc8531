#include "conversion/thread_plan.h"

#include <algorithm>

#include "platform/cpu_budget.h"

namespace talmo {

namespace {

// Smaller inputs are over before threads would pay for their start.
bool WorthThreads(std::int64_t input_size) {
  return input_size >= 4 * static_cast<std::int64_t>(ThreadPlan{}.chunk_bytes);
}

}  // namespace

ThreadPlan BatchPlan(std::int64_t input_size) {
  // The processors are counted only for inputs that could use them: a run
  // over many small files asks the kernel nothing per file.
  if (!WorthThreads(input_size)) return ThreadPlan{};
  return BatchPlan(input_size, UsableProcessors());
}

ThreadPlan BatchPlan(std::int64_t input_size, int usable_processors) {
  ThreadPlan plan;
  // Measured on 100 MB extracts, the writing thread converting chunks
  // whenever it would wait: on one processor threads only take turns; on
  // two, one conversion thread beside it converts a third to two fifths
  // faster than line by line; on three, one thread is still as fast as two
  // (the reading and the output file's writer take the third); from four
  // on, a conversion thread per processor beyond two, up to six, where the
  // writing thread's taking of their rows sets the pace.
  if (usable_processors < 2 || !WorthThreads(input_size)) return plan;
  plan.threads = std::clamp(usable_processors - 2, 1, 6);
  return plan;
}

}  // namespace talmo
