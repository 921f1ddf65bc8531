#include "writers/formatted_text_writer.h"

#include <algorithm>

#include "input/text_services.h"

namespace talmo {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kEndOfFile = "\x1A";

}  // namespace

FormattedTextWriter::FormattedTextWriter(ByteSink& sink, const FieldSet& fields) : sink_(sink), fields_(fields) {}

template <typename Text>
void FormattedTextWriter::WriteLine(Text text_of) {
  row_.clear();
  for (int i = 0; i < fields_.count; ++i) {
    if (!fields_.Wanted(i)) continue;
    // A piece is a counted text: the column and its gap together hold at
    // most 255 characters, so a wide column shortens its gap.
    const std::size_t start = row_.size();
    AppendFitted(row_, fields_.Width(i), text_of(i));
    const std::size_t used = row_.size() - start;
    const std::size_t gap = static_cast<std::size_t>(fields_.Gap(i) & 0xFF);
    row_.append(std::min(gap, kMaxText - used), ' ');
  }
  row_.append(kLineEnd);
  sink_.Put(row_);
}

void FormattedTextWriter::WriteHeader() {
  WriteLine([this](int i) { return fields_.titles[static_cast<std::size_t>(i)]; });
}

void FormattedTextWriter::WriteRow(const FieldValues& values) {
  WriteLine([&values](int i) { return values[i]; });
}

void FormattedTextWriter::WriteTrailer() { sink_.Put(kEndOfFile); }

}  // namespace talmo
