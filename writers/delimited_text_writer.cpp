#include "writers/delimited_text_writer.h"

#include "text/short_copy.h"

namespace talmo {

// Room for any row of texts up to 255 characters from the start.
DelimitedTextWriter::DelimitedTextWriter(ByteSink& sink, const FieldSet& fields, const Settings& settings)
    : sink_(sink), fields_(fields), settings_(settings), row_(8192, '\0') {}

namespace {

char* Copy(char* to, std::string_view text) {
  CopyShort(to, text.data(), text.size());
  return to + text.size();
}

}  // namespace

template <typename Text>
void DelimitedTextWriter::Write(Text text_of, std::size_t longest) {
  // The row is laid out in place in one pass: every wanted field with a
  // field delimiter, then the last delimiter is overwritten by the record
  // delimiter. The room for the longest row these texts can make is there
  // first, so no field is measured against it.
  const std::string_view field = settings_.FieldDelimiter;
  const std::string_view record = settings_.RecordDelimiter;
  const std::size_t delimiter_room = field.size() > record.size() ? field.size() : record.size();
  const bool one_char = field.size() == 1;
  const bool* const wanted = fields_.wanted;
  const int count = fields_.count;
  const std::size_t room = static_cast<std::size_t>(count) * (longest + delimiter_room);
  if (row_.size() < room) row_.resize(room);
  char* const base = row_.data();
  char* end = base;
  char* last_delimiter = nullptr;
  for (int i = 0; i < count; ++i) {
    if (!wanted[i]) continue;
    end = Copy(end, text_of(i));
    last_delimiter = end;
    if (one_char)
      *end++ = field[0];
    else
      end = Copy(end, field);
  }
  if (last_delimiter != nullptr) end = Copy(last_delimiter, record);
  sink_.Put(std::string_view(base, static_cast<std::size_t>(end - base)));
}

void DelimitedTextWriter::WriteHeader() {
  std::size_t longest = 0;
  for (std::string_view title : fields_.delimited_titles) longest = title.size() > longest ? title.size() : longest;
  Write([this](int i) { return fields_.delimited_titles[static_cast<std::size_t>(i)]; }, longest);
}

void DelimitedTextWriter::WriteRow(const FieldValues& values, RecordPlace) {
  Write([&values](int i) { return values[i]; }, FieldValues::kLongestValue);
}

void DelimitedTextWriter::WriteTrailer(std::int64_t) { sink_.Put("\x1A"); }

}  // namespace talmo
