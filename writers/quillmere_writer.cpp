#include "writers/quillmere_writer.h"

namespace talmo {

QuillmereIgiWriter::QuillmereIgiWriter(ByteSink& sink, const std::int64_t& record_count)
    : sink_(sink), record_count_(record_count) {}
QuillmereSsdiWriter::QuillmereSsdiWriter(ByteSink& sink, const std::int64_t& record_count)
    : sink_(sink), record_count_(record_count) {}

// Not written yet: the format arrives with its own change.
void QuillmereIgiWriter::WriteHeader() {}
void QuillmereIgiWriter::WriteRecord(const IgiRecord&) {}
void QuillmereIgiWriter::WriteTrailer() {}
void QuillmereSsdiWriter::WriteHeader() {}
void QuillmereSsdiWriter::WriteRecord(const SsdiRecord&) {}
void QuillmereSsdiWriter::WriteTrailer() {}

}  // namespace talmo
