#pragma once

#include <iosfwd>
#include <string_view>

#include "config/output_formats.h"
#include "config/settings.h"
#include "conversion/conversion_progress.h"
#include "conversion/index_kind.h"
#include "conversion/stop_signal.h"
#include "conversion/thread_plan.h"
#include "text/character_set.h"
#include "writers/record_writer.h"
#include "writers/source_columns.h"

// Converting one input file into one output file: the one entry to the
// conversion for every flow of the program. It writes the output's header
// (where the format wants one), walks the input to its end or to a stop,
// writes the trailer at the end, reports progress throughout and answers
// what it did. Line by line in this thread whenever the user can stop the
// file; on several threads (thread_plan.h) when nobody can and the plan
// allows, with exactly the same output.
namespace talmo {

class ByteSink;
class Clock;
class FileSystem;
class InputChannel;
class WriterSource;

// Fill it with designated initializers.
struct FileToConvert {
  IndexKind kind = IndexKind::IGI;  // IGI or SSDI
  const Settings& settings;
  InputChannel& input;  // open, before its first line
  ByteSink& output;     // the output file, empty
  ConversionProgress& progress;
  StopSignal& stop;
  Clock& clock;                           // the date in a dBase header
  std::ostream* notes = nullptr;          // what a format could not hold
  std::string_view input_file_name = {};  // for the progress heading
  std::string_view output_name = {};
  // How to convert on threads; null lets the machine choose by the file's
  // size, as Host's plans do; kLineByLine converts on this thread alone.
  const ThreadPlan* plan = nullptr;
  // The set the header declares, which the Unicode outputs decode from.
  CharacterSet characters = CharacterSet::kUndeclared;
  const WriterSource* writers = nullptr;  // null: the output type's
  // Where `output` is the file `output_name` of this file system; null
  // when it is memory of the caller's.
  FileSystem* fs = nullptr;
  // Where the file that is to become the output is on this machine
  // (OutputChannel::HostPath), for a writer whose library writes it by
  // name; empty when it is in memory.
  std::string_view output_host_path = {};
  // A combined output's leading columns, whose line the walk keeps up to
  // date: set, the file is walked line by line on this thread.
  SourceColumns* source_columns = nullptr;
};

struct ConversionResult {
  ProgressCounts counts;  // as last shown
  bool stopped = false;   // the user stopped the file: no trailer was written
};

ConversionResult ConvertFile(const FileToConvert& file);

// Whether a conversion with `settings` begins with its writer's header.
inline bool BeginsWithHeader(const Settings& settings) {
  return settings.WantHeaders || HeaderAlwaysWritten(settings.OutputType);
}

// The same with a writer of the caller's in place of the output type's
// (tests wrap that writer to watch the calls).
ConversionResult ConvertIgi(const FileToConvert& file, IgiWriter& writer);
ConversionResult ConvertSsdi(const FileToConvert& file, SsdiWriter& writer);

}  // namespace talmo
