#include "writers/worksheet_writer.h"

namespace talmo {

WorksheetWriter::WorksheetWriter(ByteSink& sink, const FieldSet& fields, const Settings& settings)
    : sink_(sink), fields_(fields), settings_(settings) {}

// Not written yet: the format arrives with its own change.
void WorksheetWriter::WriteHeader() {}
void WorksheetWriter::WriteRow(const FieldValues&) {}
void WorksheetWriter::WriteTrailer() {}

}  // namespace talmo
