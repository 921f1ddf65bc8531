#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "text/character_set.h"
#include "writers/record_writer.h"
#include "writers/source_columns.h"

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
  Clock& clock;                   // the date in a dBase header
  std::ostream* notes = nullptr;  // where a writer says what a format could not hold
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
  // A combined output's leading columns; none for a file per input.
  const SourceColumns* source_columns = nullptr;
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

// The writers of a combined output: one file for every input of a pass,
// each row led by the columns of `context.source_columns`. Made before the first
// input; each input's records go to the writer its kind asks for (a
// writer's WriteHeader writes only at its first input, its trailer ends
// nothing); Finish ends the file once the pass is over.
class CombinedWriters {
 public:
  virtual ~CombinedWriters() = default;
  // The writer for the next input's records, its values in `characters`;
  // null when the output holds no records of that kind (a CSV holds the
  // kind of its first input only).
  virtual IgiWriter* Igi(CharacterSet characters) = 0;
  virtual SsdiWriter* Ssdi(CharacterSet characters) = 0;
  // The input converted last, listed where the format lists its inputs.
  virtual void AddSource(const SourceRow&) {}
  virtual void Finish() = 0;
};

// Whether a pass of `output_type` can go into one file.
bool CombinesInputs(int output_type);
// Null for a type that cannot (CombinesInputs).
std::unique_ptr<CombinedWriters> MakeCombinedWriters(const WriterContext& context);

std::unique_ptr<IgiWriter> MakeIgiWriter(const WriterContext& context);

std::unique_ptr<SsdiWriter> MakeSsdiWriter(const WriterContext& context);

}  // namespace talmo
