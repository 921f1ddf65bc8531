#pragma once

#include <iosfwd>
#include <memory>

#include "text/character_set.h"
#include "writers/record_writer.h"

// The writer for the output type in the settings, for one output file. An
// output type that names no format gives a writer that writes nothing.
namespace talmo {

class ByteSink;
class Clock;
class FileSystem;
struct Settings;

struct WriterContext {
  ByteSink& sink;
  const Settings& settings;
  Clock& clock;                      // the date in a dBase header
  std::ostream* notes = nullptr;     // where a writer says what a format could not hold
  // The extract's declared character set (its header's CHAR line), which
  // the Unicode outputs decode values from.
  CharacterSet characters = CharacterSet::kUndeclared;
  // The output as a file of this machine, for a writer whose library makes
  // the file itself: its path there (empty when the output is in memory),
  // and its name and file system, which name it when that fails.
  std::string_view host_path = {};
  std::string_view output_name = {};
  FileSystem* fs = nullptr;
  // What the rows come from, which a workbook's properties name: the
  // input's file name.
  std::string_view source = {};
};

std::unique_ptr<IgiWriter> MakeIgiWriter(const WriterContext& context);

std::unique_ptr<SsdiWriter> MakeSsdiWriter(const WriterContext& context);

}  // namespace talmo
