#pragma once

#include <cstddef>
#include <cstdint>

// How many threads convert one file, and in what pieces.
namespace talmo {

// When the thread that writes the file walks a share of the chunks itself,
// with the file's own state and straight into the file's writer.
enum class WritingThreadShare {
  kNever,       // it only takes the conversion threads' rows (and walks where none agree)
  kWhenIdle,    // a chunk no conversion thread has taken yet, and one more whenever it would wait
  kEveryOther,  // as well as that, one chunk ahead of each chunk a conversion thread converts
};

struct ThreadPlan {
  int threads = 0;                       // conversion threads; 0 converts line by line
  std::size_t chunk_bytes = 128 * 1024;  // bytes of whole lines per chunk
  std::size_t window = 0;                // chunks read ahead at most; 0 for the threads and four
  WritingThreadShare writing_share = WritingThreadShare::kWhenIdle;
};

// For a batch run on an input of `input_size` bytes: a thread per spare
// processor (two to six), none when the input is small or this process may
// use fewer than three processors (its affinity mask and cgroup CPU quota,
// not the machine, say how many).
ThreadPlan BatchPlan(std::int64_t input_size);
// The same for a process that may use `usable_processors` processors.
ThreadPlan BatchPlan(std::int64_t input_size, int usable_processors);

}  // namespace talmo
