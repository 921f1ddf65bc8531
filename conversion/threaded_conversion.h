#pragma once

#include "conversion/file_conversion.h"
#include "conversion/progress_meter.h"
#include "conversion/thread_plan.h"
#include "input/line_walk.h"

// Converting one file on several threads, with exactly the output of the
// line-by-line conversion (doc/architecture.md tells the whole walk). One
// thread reads the lines into chunks; each conversion thread walks one
// chunk from its first level-0 line as if nothing were held there, and its
// chunk comes back one way: where the file's rows stand alone
// (config/output_formats.h), as the rows' bytes, made by a writer of the
// file's format on a sink of its own, and their counts; else as the
// records the rules handed on (made_entries.h). It notes every line it
// meets between two entries, and ends at the first such line in the next
// chunk. This thread walks the file with the real state and the file's one
// writer: at a line between entries that a conversion thread also met so,
// both walks agree from there on, so it hands that thread's records to the
// file's record output, numbered and counted as the line-by-line walk does,
// or its rows' bytes to the file's writer (PutRows), and starts its walk
// again where that thread's ended. Where no thread's walk agrees it walks
// the lines itself, so any input converts the same, only slower. Writers
// know nothing of threads.
//
// This thread converts chunks too (plan.writing_share): a chunk no
// conversion thread has taken when it gets there it walks with the real
// state; and while it waits for a conversion thread's entries it converts
// the chunk after, when nobody has taken it, as a conversion thread would.
//
// The stop is asked between two lines this thread reads; a run of entries
// taken from a conversion thread is taken whole.
namespace talmo {

// `writer` is the file's, its header written; where the file's rows stand
// alone it takes the conversion threads' rows as bytes (PutRows), made by
// writers of the file's format from `file.writers`. `meter` counts and
// shows. Answers how the walk ended.
template <typename Kind>
WalkEnd ConvertOnThreads(const FileToConvert& file, typename Kind::Writer& writer, ProgressMeter& meter,
                         const ThreadPlan& plan);

}  // namespace talmo
