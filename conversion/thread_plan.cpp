#include "conversion/thread_plan.h"

#include <algorithm>
#include <thread>

namespace talmo {

ThreadPlan BatchPlan(std::int64_t input_size) {
  ThreadPlan plan;
  const int processors = static_cast<int>(std::thread::hardware_concurrency());
  // The reading and the writing thread take two processors; on fewer than
  // four the threads would only take turns.
  if (processors < 4) return plan;
  if (input_size < 4 * static_cast<std::int64_t>(plan.chunk_bytes)) return plan;
  plan.threads = std::min(processors - 2, 6);
  return plan;
}

}  // namespace talmo
