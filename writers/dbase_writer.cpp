#include "writers/dbase_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "text/short_copy.h"

namespace talmo {

namespace {

constexpr char kTableSignature = 0x03;  // dBase III, no memo fields
constexpr int kYearBase = 1900;         // the year byte counts years since 1900
constexpr std::size_t kTableHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kNameSize = 11;
constexpr char kCharacterType = 'C';
constexpr std::int64_t kRecordCountOffset = 4;
constexpr char kHeaderEnd = 0x0D;
constexpr char kLiveRecord = ' ';  // the deletion flag of a record that is not deleted
constexpr char kEndOfFile = 0x1A;

// Offsets inside the table header and a field descriptor.
constexpr std::size_t kYearAt = 1, kMonthAt = 2, kDayAt = 3;
constexpr std::size_t kHeaderLengthAt = 8, kRecordLengthAt = 10;
constexpr std::size_t kTypeAt = 11, kFieldLengthAt = 16;

// The field length byte is the low 8 bits of the width; records are fitted
// to the same number so the header always describes them.
int FieldLength(const FieldSet& fields, int index) { return fields.Width(index) & 0xFF; }

void SetWord(std::string& bytes, std::size_t at, std::size_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

DbaseWriter::DbaseWriter(ByteSink& sink, const FieldSet& fields, Clock& clock)
    : sink_(sink), fields_(fields), clock_(clock) {
  for (int i = 0; i < fields_.count; ++i) {
    if (!fields_.Wanted(i)) continue;
    ++columns_;
    const auto length = static_cast<std::size_t>(FieldLength(fields_, i));
    pieces_.push_back({i, length});
    record_length_ += length;
  }
}

void DbaseWriter::WriteHeader() {
  const std::size_t header_length = kTableHeaderSize + kDescriptorSize * columns_ + 1;

  bytes_.assign(header_length, '\0');
  const CalendarDate today = clock_.Today();
  bytes_[0] = kTableSignature;
  bytes_[kYearAt] = static_cast<char>((today.year - kYearBase) & 0xFF);
  bytes_[kMonthAt] = static_cast<char>(today.month);
  bytes_[kDayAt] = static_cast<char>(today.day);
  SetWord(bytes_, kHeaderLengthAt, header_length);
  SetWord(bytes_, kRecordLengthAt, record_length_);

  std::size_t at = kTableHeaderSize;
  for (int i = 0; i < fields_.count; ++i) {
    if (!fields_.Wanted(i)) continue;
    const std::string_view name = fields_.info[static_cast<std::size_t>(i)].name.substr(0, kNameSize);
    bytes_.replace(at, name.size(), name);
    bytes_[at + kTypeAt] = kCharacterType;
    bytes_[at + kFieldLengthAt] = static_cast<char>(FieldLength(fields_, i));
    at += kDescriptorSize;
  }
  bytes_[at] = kHeaderEnd;
  sink_.Put(bytes_);
}

void DbaseWriter::WriteRow(const FieldValues& values, RecordPlace) {
  // Every record has the same length: each value is copied in place, cut to
  // its field, and blanks fill the rest of the field (the bytes a copy or a
  // fill writes past its field are written over by the next one).
  char* const row = sink_.Room(record_length_);
  char* out = row;
  *out++ = kLiveRecord;
  for (const Piece& piece : pieces_) {
    const std::string_view value = values[piece.field];
    CopyFittedFromRoom(out, value.data(), value.size(), piece.length);
    out += piece.length;
  }
  sink_.Commit(record_length_);
}

void DbaseWriter::WriteTrailer(std::int64_t rows) {
  sink_.Put(std::string_view(&kEndOfFile, 1));
  // The count field holds 32 bits; the conversion counts in 64.
  const auto count = static_cast<std::uint64_t>(rows);
  char bytes[4];
  for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<char>((count >> (8 * i)) & 0xFF);
  sink_.Seek(kRecordCountOffset);
  sink_.Put(std::string_view(bytes, sizeof bytes));
}

}  // namespace talmo
