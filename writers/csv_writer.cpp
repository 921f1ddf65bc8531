#include "writers/csv_writer.h"

namespace talmo {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kRecordEnd = "\r\n";
}  // namespace

CsvWriter::CsvWriter(ByteSink& sink, const FieldSet& fields, bool titles, CharacterSet characters)
    : sink_(sink), fields_(fields), titles_(titles), unicode_(characters) {
  row_.reserve(4096);
  for (int i = 0; i < fields_.count; ++i) columns_ += fields_.Wanted(i) ? 1 : 0;
}

void CsvWriter::Append(std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    row_ += field;
    return;
  }
  row_ += '"';
  for (char c : field) {
    if (c == '"') row_ += '"';
    row_ += c;
  }
  row_ += '"';
}

void CsvWriter::WriteHeader() {
  row_.assign(kByteOrderMark);
  if (titles_ && columns_ > 0) {
    bool first = true;
    for (int i = 0; i < fields_.count; ++i) {
      if (!fields_.Wanted(i)) continue;
      if (!first) row_ += ',';
      first = false;
      Append(fields_.titles[static_cast<std::size_t>(i)]);
    }
    row_ += kRecordEnd;
  }
  sink_.Put(row_);
}

void CsvWriter::WriteRow(const FieldValues& values, RecordPlace) {
  // A record without cells makes no line.
  if (columns_ == 0) return;
  row_.clear();
  const int count = fields_.count;
  const bool* const wanted = fields_.wanted;
  bool first = true;
  for (int i = 0; i < count; ++i) {
    if (!wanted[i]) continue;
    if (!first) row_ += ',';
    first = false;
    Append(unicode_.Decode(values[i]));
  }
  row_ += kRecordEnd;
  sink_.Put(row_);
}

void CsvWriter::WriteTrailer(std::int64_t) {}

}  // namespace talmo
