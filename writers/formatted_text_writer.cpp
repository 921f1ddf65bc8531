#include "writers/formatted_text_writer.h"

#include <algorithm>

#include "text/short_copy.h"
#include "text/text_services.h"

namespace talmo {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kEndOfFile = "\x1A";

}  // namespace

FormattedTextWriter::FormattedTextWriter(ByteSink& sink, const FieldSet& fields) : sink_(sink), fields_(fields) {
  for (int i = 0; i < fields_.count; ++i) {
    if (!fields_.Wanted(i)) continue;
    const int width = fields_.Width(i);
    const std::size_t fitted = width <= 0 ? 0 : std::min(static_cast<std::size_t>(width), kMaxText);
    // A piece is a counted text: the column and its gap together hold at
    // most 255 characters, so a wide column shortens its gap.
    const std::size_t gap = std::min(static_cast<std::size_t>(fields_.Gap(i) & 0xFF), kMaxText - fitted);
    pieces_.push_back({i, fitted, fitted + gap});
    line_length_ += fitted + gap;
  }
}

template <typename Text>
void FormattedTextWriter::WriteLine(Text text_of) {
  // The line is blanked in one go, then each text is copied over its piece,
  // cut to the piece's width; the blanks after it are the padding and the
  // gap.
  char* const base = sink_.Room(line_length_ + kLineEnd.size());
  FillBlanksOver(base, line_length_);
  char* at = base;
  for (const Piece& piece : pieces_) {
    const std::string_view text = text_of(piece.field);
    CopyShort(at, text.data(), std::min(text.size(), piece.width));
    at += piece.step;
  }
  CopyShort(at, kLineEnd.data(), kLineEnd.size());
  at += kLineEnd.size();
  sink_.Commit(static_cast<std::size_t>(at - base));
}

void FormattedTextWriter::WriteHeader() {
  WriteLine([this](int i) { return fields_.titles[static_cast<std::size_t>(i)]; });
}

void FormattedTextWriter::WriteRow(const FieldValues& values, RecordPlace) {
  WriteLine([&values](int i) { return values[i]; });
}

void FormattedTextWriter::WriteTrailer(std::int64_t) { sink_.Put(kEndOfFile); }

}  // namespace talmo
