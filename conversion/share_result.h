#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "conversion/conversion_progress.h"
#include "conversion/made_entries.h"
#include "conversion/row_bytes.h"
#include "input/line_chunk.h"

// What a conversion thread made of its chunk, for the writing thread, and
// what the writing thread takes of it: the same for both kinds.
namespace talmo {

// A line a conversion thread's walk met between two entries, with what the
// walk had done before it.
struct ShareMark {
  LinePlace place;          // where the line starts
  std::int64_t line_bytes;  // the bytes counted for the line itself
  // The lines read before it and their bytes; those cut before it, and
  // with it.
  std::int64_t lines_before;
  std::int64_t bytes_before;
  std::int64_t cut_before;
  std::int64_t cut_through;
  // The entries handed on before it, and where the next one is kept.
  std::size_t entries_before;
  std::size_t entries_at;
  // The rows, births and marriages the walk made before it (when it made
  // rows' bytes).
  std::int64_t rows_before;
  std::int64_t births_before;
  std::int64_t marriages_before;
};

// The rows, births and marriages that a run of a walk made.
struct MadeCounts {
  std::int64_t rows = 0;
  std::int64_t births = 0;
  std::int64_t marriages = 0;
};

struct ShareResult {
  std::vector<ShareMark> marks;  // in line order
  bool reached_end = false;      // the walk went on to the end of the input
  // The lines the whole walk read, from the chunk's first line, and their bytes.
  std::int64_t lines_read = 0;
  std::int64_t bytes_read = 0;
  std::int64_t lines_cut = 0;
  // The entries as records, or, when the file's rows stand alone, the
  // rows' bytes and what the whole walk made (`made.records` its rows).
  MadeEntries entries;
  RowBytes rows;
  ProgressCounts made;
  std::exception_ptr failure;

  // Empty again, keeping the room.
  void Clear() {
    marks.clear();
    reached_end = false;
    lines_read = bytes_read = lines_cut = 0;
    entries.Clear();
    rows.Clear();
    made = {};
    failure = nullptr;
  }
};

// What the writing thread takes of a conversion thread's walk, from the
// line both walks agree at to where that walk ended: its entries, or its
// rows' bytes, and the lines it read.
struct ShareRun {
  std::shared_ptr<const ShareResult> result;
  std::size_t entries_at = 0;  // where the first entry is kept
  std::size_t entries = 0;
  std::size_t first_row = 0;  // in result->rows
  MadeCounts made;
  // Read past the agreed line, which the writing thread has read already.
  std::int64_t lines = 0;
  std::int64_t bytes = 0;
  std::int64_t cut = 0;
  bool to_end = false;  // the walk ended at the end of the input
  LinePlace next;       // else the line it ended at, where the writing thread goes on
};

}  // namespace talmo
