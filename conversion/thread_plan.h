#pragma once

#include <cstddef>
#include <cstdint>

// How many threads convert one file, and in what pieces.
namespace talmo {

struct ThreadPlan {
  int threads = 0;                       // conversion threads; 0 converts line by line
  std::size_t chunk_bytes = 128 * 1024;  // bytes of whole lines per chunk
  std::size_t window = 0;                // chunks read ahead at most; 0 for the threads and two
};

// Whether an input of `input_size` bytes is large enough for threads to pay
// for their start.
bool WorthThreads(std::int64_t input_size);

// For a batch run on an input of `input_size` bytes: a thread per spare
// processor (two to six), none when the input is small or this process may
// use fewer than three processors (its affinity mask and cgroup CPU quota,
// not the machine, say how many).
ThreadPlan BatchPlan(std::int64_t input_size);
// The same for a process that may use `usable_processors` processors.
ThreadPlan BatchPlan(std::int64_t input_size, int usable_processors);

}  // namespace talmo
