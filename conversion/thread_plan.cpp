#include "conversion/thread_plan.h"

#include <algorithm>

#include "config/settings.h"
#include "platform/cpu_budget.h"

namespace talmo {

bool MakesItsOwnFile(int output_type) { return output_type == kOutputXlsx || output_type == kOutputSqlite; }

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
  // Measured on 100 MB extracts: on one processor threads only take
  // turns; on two, one conversion thread beside the writing thread (which
  // converts the chunk after the one it waits for) is up to two fifths
  // faster than line by line, as fast for the formats that write the most;
  // on three, two conversion threads are faster than one by up to a
  // third; from four on, a conversion thread per processor beyond two (a
  // third on four gains nothing), up to six, where the writing thread's
  // taking of their rows sets the pace.
  if (usable_processors < 2 || !WorthThreads(input_size)) return plan;
  plan.threads = usable_processors == 2 ? 1 : std::clamp(usable_processors - 2, 2, 6);
  return plan;
}

}  // namespace talmo
