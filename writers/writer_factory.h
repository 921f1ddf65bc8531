#pragma once

#include <iosfwd>
#include <memory>

#include "text/character_set.h"
#include "writers/record_writer.h"

// The writer for the output type in the settings, for one output file. An
// output type outside 1 to 5 gives a writer that writes nothing.
namespace talmo {

class ByteSink;
class Clock;
struct Settings;

struct WriterContext {
  ByteSink& sink;
  const Settings& settings;
  Clock& clock;                      // the date in a dBase header
  std::ostream* notes = nullptr;     // where a writer says what a format could not hold
  // The extract's declared character set (its header's CHAR line), which
  // the Unicode outputs decode values from.
  CharacterSet characters = CharacterSet::kUndeclared;
};

std::unique_ptr<IgiWriter> MakeIgiWriter(const WriterContext& context);

std::unique_ptr<SsdiWriter> MakeSsdiWriter(const WriterContext& context);

}  // namespace talmo
