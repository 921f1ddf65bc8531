#pragma once

#include <cstddef>
#include <cstdint>

// How many threads convert one file, and in what pieces.
namespace talmo {

// What the thread that writes the file converts itself, beside taking the
// conversion threads' rows (and walking where no thread's walk agrees).
enum class WritingThreadShare {
  kNever,  // nothing more
  // a chunk no conversion thread has taken yet, walked with the file's own
  // state straight into its writer; and, while it waits for a conversion
  // thread's rows, the chunk after, when nobody has taken it, converted as
  // they do
  kSharesWhileWaiting,
  // a chunk no conversion thread has taken yet, and one more, walked the
  // same way, ahead of each chunk a conversion thread converts
  kEveryOther,
};

struct ThreadPlan {
  int threads = 0;  // conversion threads; 0 converts line by line
  // Bytes of whole lines per chunk: larger chunks cost the writing thread
  // fewer hand-overs, and the window and the results hold more memory.
  std::size_t chunk_bytes = 192 * 1024;
  std::size_t window = 0;  // chunks read ahead at most; 0 for the threads and two, six at least
  WritingThreadShare writing_share = WritingThreadShare::kSharesWhileWaiting;
};

// The plan that converts on no thread but the caller's. Where a plan is
// asked for by pointer, null means the machine chooses (BatchPlan).
inline constexpr ThreadPlan kLineByLine{};

// Whether an input of `input_size` bytes is large enough for threads to pay
// for their start.
bool WorthThreads(std::int64_t input_size);

// For a batch run on an input of `input_size` bytes: one conversion thread
// on two processors, else one per processor beyond two (two to six); none
// when the input is small or this process may use only one processor (its
// affinity mask and cgroup CPU quota, not the machine, say how many).
ThreadPlan BatchPlan(std::int64_t input_size);
// The same for a process that may use `usable_processors` processors.
ThreadPlan BatchPlan(std::int64_t input_size, int usable_processors);

}  // namespace talmo
