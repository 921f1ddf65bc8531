#include "writers/worksheet_writer.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "config/settings.h"

namespace talmo {

namespace {

// Record opcodes and their fixed parts; all numbers are little-endian.
constexpr std::string_view kBof{"\x00\x00\x02\x00\x06\x04", 6};  // version 0x0406
constexpr std::string_view kEof{"\x01\x00\x00\x00", 4};
constexpr int kColumnWidthOpcode = 0x0008;
constexpr int kColumnWidthBodyLength = 3;  // column, width
constexpr std::size_t kColumnWidthSize = 7;
constexpr int kLabelOpcode = 0x000F;
constexpr int kLabelOverhead = 7;           // format, column, row, prefix, terminating zero
constexpr std::size_t kLabelHeadSize = 10;  // opcode, length, format, column, row, prefix
constexpr char kLabelFormat = '\xFF';
constexpr char kLeftAligned = '\'';
constexpr std::size_t kMaxLabel = 240;  // characters of a cell's text kept
constexpr std::size_t kMaxLabelSize = kLabelHeadSize + kMaxLabel + 1;
constexpr std::int64_t kLastRow = 0xFFFF;

char* PutWord(char* out, int value) {
  out[0] = static_cast<char>(value & 0xFF);
  out[1] = static_cast<char>((value >> 8) & 0xFF);
  return out + 2;
}

}  // namespace

WorksheetWriter::WorksheetWriter(ByteSink& sink, const FieldSet& fields, const Settings& settings, std::ostream* notes)
    : sink_(sink), fields_(fields), settings_(settings), notes_(notes) {
  // Room for the largest row, the title row with its widths included, so
  // the rows are written in place without growing the buffer.
  bytes_.resize(kBof.size() + static_cast<std::size_t>(fields_.count) * (kColumnWidthSize + kMaxLabelSize));
}

char* WorksheetWriter::PutLabel(char* out, int column, std::int64_t row, std::string_view text) const {
  text = text.substr(0, kMaxLabel);
  out = PutWord(out, kLabelOpcode);
  out = PutWord(out, static_cast<int>(text.size()) + kLabelOverhead);
  *out++ = kLabelFormat;
  out = PutWord(out, column);
  out = PutWord(out, static_cast<int>(row & kLastRow));
  *out++ = kLeftAligned;
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  out += text.size();
  *out++ = '\0';
  return out;
}

char* WorksheetWriter::PutColumnWidth(char* out, int column, int width) {
  out = PutWord(out, kColumnWidthOpcode);
  out = PutWord(out, kColumnWidthBodyLength);
  out = PutWord(out, column);
  *out++ = static_cast<char>(width & 0xFF);
  return out;
}

void WorksheetWriter::Flush(const char* end) {
  sink_.Put(std::string_view(bytes_.data(), static_cast<std::size_t>(end - bytes_.data())));
}

std::int64_t WorksheetWriter::RowCapacity() const { return kLastRow + 1 - title_rows_; }

void WorksheetWriter::WriteHeader() {
  title_rows_ = 0;
  columns_ = 0;
  for (int i = 0; i < fields_.count; ++i) columns_ += fields_.Wanted(i) ? 1 : 0;
  char* out = bytes_.data();
  std::memcpy(out, kBof.data(), kBof.size());
  out += kBof.size();
  if (settings_.WantHeaders) {
    int column = 0;
    for (int i = 0; i < fields_.count; ++i) {
      if (!fields_.Wanted(i)) continue;
      out = PutColumnWidth(out, column, fields_.Width(i));
      out = PutLabel(out, column, 0, fields_.titles[static_cast<std::size_t>(i)]);
      ++column;
    }
    title_rows_ = 1;
  }
  Flush(out);
}

void WorksheetWriter::WriteRow(const FieldValues& values, RecordPlace place) {
  // A row past the last one is left out; the trailer counts them.
  const std::int64_t row = title_rows_ + place.row;
  if (row > kLastRow) return;
  // The field set is read through locals: the label copies could alias it
  // and have it loaded again for every field.
  const int count = fields_.count;
  const bool* const wanted = fields_.wanted;
  char* out = bytes_.data();
  int column = 0;
  for (int i = 0; i < count; ++i) {
    if (!wanted[i]) continue;
    out = PutLabel(out, column++, row, values[i]);
  }
  Flush(out);
}

void WorksheetWriter::WriteTrailer(std::int64_t rows) {
  sink_.Put(kEof);
  // A record without cells loses nothing.
  const std::int64_t left_out = columns_ > 0 && rows > RowCapacity() ? rows - RowCapacity() : 0;
  if (left_out > 0 && notes_ != nullptr)
    *notes_ << left_out << (left_out == 1 ? " record" : " records") << " did not fit in the worksheet (" << kLastRow + 1
            << " rows at most)\n";
}

}  // namespace talmo
