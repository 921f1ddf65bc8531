#include "writers/dbase_writer.h"

namespace talmo {

DbaseWriter::DbaseWriter(ByteSink& sink, const FieldSet& fields, Clock& clock, const std::int64_t& record_count)
    : sink_(sink), fields_(fields), clock_(clock), record_count_(record_count) {}

// Not written yet: the format arrives with its own change.
void DbaseWriter::WriteHeader() {}
void DbaseWriter::WriteRow(const FieldValues&) {}
void DbaseWriter::WriteTrailer() {}

}  // namespace talmo
