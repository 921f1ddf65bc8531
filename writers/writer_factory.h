#pragma once

#include <iosfwd>
#include <memory>
#include <string>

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

// Loads the library whose files an output type is (a workbook's, a
// database's), so that one that cannot be loaded ends the run before any
// file is made: its loader's reason goes to `notes`, and the program ends
// with the failure to load it. Nothing for the other types.
void LoadLibraryFor(int output_type, std::ostream* notes);

// What replacing the existing output `output_name` of `fs` would lose that
// this program did not make (a database's other tables, as
// OthersInDatabase says); empty when nothing or for a type whose files
// hold no such thing.
std::string OthersWorkIn(int output_type, FileSystem& fs, std::string_view output_name);

std::unique_ptr<IgiWriter> MakeIgiWriter(const WriterContext& context);

std::unique_ptr<SsdiWriter> MakeSsdiWriter(const WriterContext& context);

}  // namespace talmo
