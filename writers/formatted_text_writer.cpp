#include "writers/formatted_text_writer.h"

#include <algorithm>

#include "text/short_copy.h"
#include "text/text_services.h"

namespace talmo {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kEndOfFile = "\x1A";

}  // namespace

// Room for every field at the longest piece, the line end, and the blanks
// a fill may write past its end.
FormattedTextWriter::FormattedTextWriter(ByteSink& sink, const FieldSet& fields)
    : sink_(sink), fields_(fields), row_(kMaxFieldCount * kMaxText + kLineEnd.size() + 16, ' ') {}

template <typename Text>
void FormattedTextWriter::WriteLine(Text text_of) {
  // The line is laid out in place: each piece is the text cut or padded to
  // its width, then the gap. The field set is read through locals, as the
  // stores into the row could alias it and have it loaded for every field.
  const int count = fields_.count;
  const bool* const wanted = fields_.wanted;
  const FieldLayout* const layout = fields_.layout;
  char* const base = row_.data();
  char* end = base;
  for (int i = 0; i < count; ++i) {
    if (!wanted[i]) continue;
    const std::string_view text = text_of(i);
    const int width = layout[i].Width;
    const std::size_t fitted = width <= 0 ? 0 : std::min(static_cast<std::size_t>(width), kMaxText);
    // A piece is a counted text: the column and its gap together hold at
    // most 255 characters, so a wide column shortens its gap.
    const std::size_t gap = std::min(static_cast<std::size_t>(layout[i].Gap & 0xFF), kMaxText - fitted);
    const std::size_t copied = std::min(text.size(), fitted);
    CopyShort(end, text.data(), copied);
    FillBlanksOver(end + copied, fitted - copied + gap);
    end += fitted + gap;
  }
  CopyShort(end, kLineEnd.data(), kLineEnd.size());
  end += kLineEnd.size();
  sink_.Put(std::string_view(base, static_cast<std::size_t>(end - base)));
}

void FormattedTextWriter::WriteHeader() {
  WriteLine([this](int i) { return fields_.titles[static_cast<std::size_t>(i)]; });
}

void FormattedTextWriter::WriteRow(const FieldValues& values, RecordPlace) {
  WriteLine([&values](int i) { return values[i]; });
}

void FormattedTextWriter::WriteTrailer(std::int64_t) { sink_.Put(kEndOfFile); }

}  // namespace talmo
