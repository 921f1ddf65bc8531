#include "writers/delimited_text_writer.h"

#include "text/short_copy.h"

namespace talmo {

namespace {

// `text` and the room to read it 16 bytes on.
std::string WithReadRoom(std::string_view text) {
  std::string roomy(text);
  roomy.append(16, '\0');
  return roomy;
}

}  // namespace

DelimitedTextWriter::DelimitedTextWriter(ByteSink& sink, const FieldSet& fields, const Settings& settings)
    : sink_(sink),
      fields_(fields),
      field_delimiter_(WithReadRoom(settings.FieldDelimiter)),
      record_delimiter_(WithReadRoom(settings.RecordDelimiter)),
      field_size_(settings.FieldDelimiter.size()),
      record_size_(settings.RecordDelimiter.size()) {
  for (int i = 0; i < fields_.count; ++i)
    if (fields_.Wanted(i)) wanted_.push_back(i);
}

template <typename Text>
void DelimitedTextWriter::Write(Text text_of, std::size_t longest) {
  // The row is laid out in place in one pass: every wanted field with a
  // field delimiter, then the last delimiter is overwritten by the record
  // delimiter. The room for the longest row these texts can make is asked
  // for first, so no field is measured against it.
  const std::size_t delimiter_room = field_size_ > record_size_ ? field_size_ : record_size_;
  char* const base = sink_.Room(wanted_.size() * (longest + delimiter_room));
  char* end = base;
  if (field_size_ == 1) {
    const char delimiter = field_delimiter_[0];
    for (const int field : wanted_) {
      const std::string_view text = text_of(field);
      CopyFromRoom(end, text.data(), text.size());
      end += text.size();
      *end++ = delimiter;
    }
  } else {
    for (const int field : wanted_) {
      const std::string_view text = text_of(field);
      CopyFromRoom(end, text.data(), text.size());
      end += text.size();
      CopyFromRoom(end, field_delimiter_.data(), field_size_);
      end += field_size_;
    }
  }
  if (!wanted_.empty()) {
    end -= field_size_;
    CopyFromRoom(end, record_delimiter_.data(), record_size_);
    end += record_size_;
  }
  sink_.Commit(static_cast<std::size_t>(end - base));
}

void DelimitedTextWriter::WriteHeader() {
  // The titles, each with room to be read 16 bytes on as values are.
  std::vector<std::string> titles;
  std::size_t longest = 0;
  for (const std::string_view title : fields_.delimited_titles) {
    titles.push_back(WithReadRoom(title));
    longest = title.size() > longest ? title.size() : longest;
  }
  Write(
      [&titles](int i) {
        const std::string& title = titles[static_cast<std::size_t>(i)];
        return std::string_view(title.data(), title.size() - 16);
      },
      longest);
}

void DelimitedTextWriter::WriteRow(const FieldValues& values, RecordPlace) {
  Write([&values](int i) { return values[i]; }, FieldValues::kLongestValue);
}

void DelimitedTextWriter::WriteTrailer(std::int64_t) { sink_.Put("\x1A"); }

}  // namespace talmo
