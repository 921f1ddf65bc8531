#include "writers/delimited_text_writer.h"

namespace talmo {

DelimitedTextWriter::DelimitedTextWriter(ByteSink& sink, const FieldSet& fields, const Settings& settings)
    : sink_(sink), fields_(fields), settings_(settings) {}

template <typename Text>
void DelimitedTextWriter::Write(Text text_of) {
  // The last wanted field is followed by the record delimiter.
  int last = fields_.count - 1;
  while (last >= 0 && !fields_.Wanted(last)) --last;
  row_.clear();
  for (int i = 0; i <= last; ++i) {
    if (!fields_.Wanted(i)) continue;
    row_.append(text_of(i));
    row_.append(i == last ? settings_.RecordDelimiter : settings_.FieldDelimiter);
  }
  sink_.Put(row_);
}

void DelimitedTextWriter::WriteHeader() {
  Write([this](int i) { return fields_.delimited_titles[static_cast<std::size_t>(i)]; });
}

void DelimitedTextWriter::WriteRow(const FieldValues& values) {
  Write([&values](int i) { return values[i]; });
}

void DelimitedTextWriter::WriteTrailer() { sink_.Put("\x1A"); }

}  // namespace talmo
