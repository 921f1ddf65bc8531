#pragma once

#include <cstddef>
#include <cstdint>

#include "igi/igi_writer.h"
#include "ssdi/ssdi_writer.h"
#include "writers/writer_factory.h"

// Converting one file on several threads, with exactly the output of the
// line-by-line conversion. One thread reads the lines into chunks; each
// conversion thread walks one chunk from its first level-0 line as if
// nothing were held there, noting every checkpoint (a level-0 line met while
// nothing of an entry is held, from which the walk depends on the lines
// alone) and the entries it finishes, and ends at its first checkpoint in
// the next chunk. This thread walks the file with the real state and writes
// the file: at a checkpoint that a conversion thread also met, the walks
// agree from there on, so it writes that thread's entries up to where the
// thread ended and goes on from there. Where no thread's walk agrees it
// walks the lines itself, so any input converts the same, only slower.
// The conversion threads write their entries' rows with writers of their
// own; the file's writer takes them (TakeMade) and renumbers them where
// rows carry numbers.
//
// Only for runs nobody can stop: the stop is asked after every line.
namespace talmo {

class InputChannel;
struct ProgressDisplay;

struct ParallelPlan {
  int threads = 0;                       // conversion threads; 0 converts line by line here
  std::size_t chunk_bytes = 128 * 1024;  // bytes of whole lines per chunk
  std::size_t window = 0;                // chunks read ahead at most; 0 for the threads and two
};

// For a batch run on an input of `input_size` bytes: a thread per spare
// processor (two at least, six at most, never as many as the processors),
// none when the input is small or this process may use fewer than three
// processors (its affinity mask and cgroup CPU quota, not the machine, say
// how many).
ParallelPlan BatchPlan(std::int64_t input_size);
// The same for a process that may use `usable_processors` processors.
ParallelPlan BatchPlan(std::int64_t input_size, int usable_processors);

// Both write the header and labels and count from 0 in `record_count`, as
// the line-by-line converters do; `writer` writes to `writers.sink`, and the
// conversion threads make writers of their own from `writers`; `writer`
// must take rows made elsewhere (TakesMade). `input` is
// open at its first line, with its display off: this thread shows every
// line instead.
void ConvertIgiInParallel(InputChannel& input, const WriterContext& writers, ProgressDisplay& progress,
                          IgiWriter& writer, std::int64_t& record_count, const ParallelPlan& plan);
void ConvertSsdiInParallel(InputChannel& input, const WriterContext& writers, ProgressDisplay& progress,
                           SsdiWriter& writer, std::int64_t& record_count, const ParallelPlan& plan);

}  // namespace talmo
