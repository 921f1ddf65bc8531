#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>

#include "igi/igi_writer.h"
#include "ssdi/ssdi_writer.h"

// The writer for the output type in the settings, for one output file. An
// output type outside 1 to 5 gives a writer that writes nothing.
namespace talmo {

class ByteSink;
class Clock;
struct Settings;

struct WriterContext {
  ByteSink& sink;
  const Settings& settings;
  const std::int64_t& record_count;  // records handed over so far (dBase, Quillmere)
  Clock& clock;                      // the date in a dBase header
  std::ostream* notes = nullptr;     // where a writer says what a format could not hold
};

std::unique_ptr<IgiWriter> MakeIgiWriter(const WriterContext& context);

std::unique_ptr<SsdiWriter> MakeSsdiWriter(const WriterContext& context);

}  // namespace talmo
