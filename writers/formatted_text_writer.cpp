#include "writers/formatted_text_writer.h"

namespace talmo {

FormattedTextWriter::FormattedTextWriter(ByteSink& sink, const FieldSet& fields) : sink_(sink), fields_(fields) {}

// Not written yet: the format arrives with its own change.
void FormattedTextWriter::WriteHeader() {}
void FormattedTextWriter::WriteRow(const FieldValues&) {}
void FormattedTextWriter::WriteTrailer() {}

}  // namespace talmo
