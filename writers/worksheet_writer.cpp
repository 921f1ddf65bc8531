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
constexpr int kColumnWidthBodyLength = 3;     // column, width
constexpr std::size_t kColumnWidthSize = 7;
constexpr int kLabelOpcode = 0x000F;
constexpr int kLabelOverhead = 7;             // format, column, row, prefix, terminating zero
constexpr std::size_t kLabelHeadSize = 10;    // opcode, length, format, column, row, prefix
constexpr char kLabelFormat = '\xFF';
constexpr char kLeftAligned = '\'';
constexpr std::size_t kMaxLabel = 240;        // characters of a cell's text kept
constexpr std::size_t kMaxLabelSize = kLabelHeadSize + kMaxLabel + 1;
constexpr std::int64_t kLastRow = 0xFFFF;

// Where a worksheet record keeps its body length, and where a label keeps
// its row.
constexpr std::size_t kRecordHeadSize = 4;
constexpr std::size_t kLengthAt = 2;
constexpr std::size_t kRowAt = 7;

std::int64_t Word(const char* at) {
  return static_cast<unsigned char>(at[0]) | static_cast<std::int64_t>(static_cast<unsigned char>(at[1])) << 8;
}

char* PutWord(char* out, int value) {
  out[0] = static_cast<char>(value & 0xFF);
  out[1] = static_cast<char>((value >> 8) & 0xFF);
  return out + 2;
}

}  // namespace

WorksheetWriter::WorksheetWriter(ByteSink& sink, const FieldSet& fields, const Settings& settings,
                                 std::ostream* notes)
    : sink_(sink), fields_(fields), settings_(settings), notes_(notes) {
  // Room for the largest row, the title row with its widths included, so
  // the rows are written in place without growing the buffer.
  bytes_.resize(kBof.size() + static_cast<std::size_t>(fields_.count) * (kColumnWidthSize + kMaxLabelSize));
}

char* WorksheetWriter::PutLabel(char* out, int column, std::string_view text) const {
  text = text.substr(0, kMaxLabel);
  out = PutWord(out, kLabelOpcode);
  out = PutWord(out, static_cast<int>(text.size()) + kLabelOverhead);
  *out++ = kLabelFormat;
  out = PutWord(out, column);
  out = PutWord(out, static_cast<int>(row_ & kLastRow));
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

void WorksheetWriter::WriteHeader() {
  row_ = 0;
  left_out_ = 0;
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
      out = PutLabel(out, column, fields_.titles[static_cast<std::size_t>(i)]);
      ++column;
    }
    ++row_;
  }
  Flush(out);
}

void WorksheetWriter::WriteRow(const FieldValues& values) {
  if (row_ > kLastRow) {
    // A record without cells loses nothing.
    if (columns_ > 0) ++left_out_;
    return;
  }
  // The field set is read through locals: the label copies could alias it
  // and have it loaded again for every field.
  const int count = fields_.count;
  const bool* const wanted = fields_.wanted;
  char* out = bytes_.data();
  int column = 0;
  for (int i = 0; i < count; ++i)
    if (wanted[i]) out = PutLabel(out, column++, values[i]);
  Flush(out);
  ++row_;
}

void WorksheetWriter::TakeMade(std::span<char> bytes, const Keeper& keeper, std::int64_t made_before, std::int64_t records) {
  // Rows are in order, so the ones that fit come first; each label carries
  // its row, numbered from 0 where it was made.
  const std::int64_t fitting = std::clamp(kLastRow + 1 - row_, std::int64_t{0}, records);
  const std::int64_t shift = row_ - made_before;
  char* cell = bytes.data();
  char* const end = cell + bytes.size();
  while (cell < end) {
    const std::int64_t row = Word(cell + kRowAt) + shift;
    if (row > kLastRow) break;
    PutWord(cell + kRowAt, static_cast<int>(row));
    cell += kRecordHeadSize + static_cast<std::size_t>(Word(cell + kLengthAt));
  }
  sink_.PutKept(keeper, std::string_view(bytes.data(), static_cast<std::size_t>(cell - bytes.data())));
  if (columns_ > 0) left_out_ += records - fitting;
  row_ += fitting;
}

void WorksheetWriter::WriteTrailer() {
  sink_.Put(kEof);
  if (left_out_ > 0 && notes_ != nullptr)
    *notes_ << left_out_ << (left_out_ == 1 ? " record" : " records") << " did not fit in the worksheet ("
            << kLastRow + 1 << " rows at most)\n";
}

}  // namespace talmo
