#pragma once

#include "conversion/file_conversion.h"
#include "conversion/progress_meter.h"
#include "conversion/thread_plan.h"
#include "input/line_walk.h"

// Converting one file on several threads, with exactly the output of the
// line-by-line conversion. One thread reads the lines into chunks; each
// conversion thread walks one chunk from its first level-0 line as if
// nothing were held there, noting every checkpoint (a level-0 line met while
// nothing of an entry is held, from which the walk depends on the lines
// alone) and the rows of the entries it finishes, made by a writer of its
// own with numbers counted from the start of its walk (made_rows.h), and
// ends at its first checkpoint in the next chunk. This thread walks the file
// with the real state: at a checkpoint that a conversion thread also met,
// the walks agree from there on, so it takes that thread's rows up to where
// the thread ended, gives them the file's numbers, counts them, and goes on
// from there. Where no thread's walk agrees it walks the lines itself, so any
// input converts the same, only slower.
//
// This thread converts chunks too (plan.writing_share): a chunk no
// conversion thread has taken when it gets there it walks with the real
// state, straight into the file's writer, needing no checkpoint; and while
// it waits for a conversion thread's rows it converts the chunk after, when
// nobody has taken it, as a conversion thread would. So with one conversion
// thread two chunks convert at once.
//
// The stop is asked between two lines this thread reads; a run of rows
// taken from a conversion thread is taken whole, and a chunk this thread
// converts as a conversion thread would is converted whole.
namespace talmo {

// `writer` is the file's, its header written; `meter` counts and shows.
// Answers how the walk ended.
template <typename Kind>
WalkEnd ConvertOnThreads(const FileToConvert& file, typename Kind::Writer& writer, ProgressMeter& meter,
                         const ThreadPlan& plan);

}  // namespace talmo
