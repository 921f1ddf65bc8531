#include "writers/quillmere_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string_view>

#include "text/short_copy.h"
#include "text/text_services.h"

namespace talmo {

namespace {

constexpr std::size_t kBlockSize = 256;

// Header block: blanks, the block count written over them from offset 1 at
// the end, and a fixed "0" at offset 11.
constexpr std::int64_t kCountOffset = 1;
constexpr std::size_t kFixedZeroOffset = 11;

// Record block columns, in order; every block is 256 bytes.
constexpr std::size_t kKindWidth = 19;
constexpr std::size_t kNameWidth = 45;
constexpr std::size_t kSexWidth = 1;  // one code character, put as it is
constexpr std::size_t kNumberWidth = 6;
constexpr std::size_t kEventKindWidth = 12;
constexpr std::size_t kDateWidth = 15;
constexpr std::size_t kPlaceWidth = 40;
constexpr std::size_t kTextWidth = 51;
constexpr std::size_t kFillerWidth = 18;
constexpr std::size_t kTailWidth = 49;
constexpr std::size_t kSsdiFirstFillerWidth = kFillerWidth + kTailWidth;
constexpr std::size_t kNumberAt = kKindWidth + kNameWidth + kSexWidth;
static_assert(kKindWidth + kNameWidth + kSexWidth + kNumberWidth + kEventKindWidth + kDateWidth + kPlaceWidth +
                  kTextWidth + kFillerWidth + kTailWidth ==
              kBlockSize);

constexpr std::string_view kIgiKind = "IGI";
constexpr std::string_view kSsdiKind = "SSDF";
constexpr std::string_view kEndOfFile = "\x1A";

// The last record whose number, and the block count with it, the importing
// program's 16-bit numbers still hold.
constexpr std::int64_t kLastIgiRecordInRange = 32767;
constexpr std::int64_t kLastSsdiRecordInRange = 16383;

// Lays a block out in place, one column after another, every byte of it
// (the record number's column is filled in last). A column is cut or
// padded to its width as one text, however many parts it is made of.
// Padding may write blanks up to 15 bytes past its column, into the columns
// written next, or into the room's slack after the last.
class BlockCursor {
 public:
  explicit BlockCursor(char* at) : at_(at) {}
  void Begin(std::size_t width) { column_end_ = at_ + width; }
  void Add(std::string_view part) {
    const std::size_t room = static_cast<std::size_t>(column_end_ - at_);
    const std::size_t n = part.size() < room ? part.size() : room;
    CopyShort(at_, part.data(), n);
    at_ += n;
  }
  void End() {
    FillBlanksOver(at_, static_cast<std::size_t>(column_end_ - at_));
    at_ = column_end_;
  }
  void Fitted(std::size_t width, std::string_view text) {
    Begin(width);
    Add(text);
    End();
  }
  // A code column: its character, then blanks.
  void Code(std::size_t width, char code) {
    FillBlanksOver(at_, width);
    *at_ = code;
    at_ += width;
  }
  void Blank(std::size_t width) {
    FillBlanksOver(at_, width);
    at_ += width;
  }
  // The column filled in later (the number).
  void Skip(std::size_t width) { at_ += width; }
  void Name(std::string_view surname, std::string_view given) {
    Begin(kNameWidth);
    Add(surname);
    Add(", ");
    Add(given);
    End();
  }
  // A relative is shown only when both names are known; one with a single
  // name is left out.
  void Relative(std::string_view label, std::string_view surname, std::string_view given) {
    if (surname.empty() || given.empty()) return;
    Add(label);
    Add(surname);
    Add(", ");
    Add(given);
    Add("  ");
  }
  void Relatives(const IgiRecord& r) {
    Begin(kTextWidth);
    Relative("F- ", r.FatherSurname, r.FatherGiven);
    Relative("M- ", r.MotherSurname, r.MotherGiven);
    Relative("S- ", r.SpouseSurname, r.SpouseGiven);
    End();
  }
  // "label zip place", cut to the column as one text.
  void Locality(std::size_t width, std::string_view label, std::string_view zip, std::string_view place) {
    Begin(width);
    Add(label);
    Add(zip);
    Add(" ");
    Add(place);
    End();
  }
  char* At() const { return at_; }

 private:
  char* at_;
  char* column_end_ = nullptr;
};

// Where the name is in a block: the SSDI writer's second block copies it.
constexpr std::size_t kNameAt = kKindWidth;

void PutHeaderBlock(ByteSink& sink) {
  std::string block(kBlockSize, ' ');
  block[kFixedZeroOffset] = '0';
  sink.Put(block);
}

void PutBlockCount(ByteSink& sink, std::int64_t blocks) {
  sink.Put(kEndOfFile);
  sink.Seek(kCountOffset);
  sink.Put(LongText(blocks));
}

}  // namespace

void QuillmereFile::EncodeNumber(char* at, std::int64_t number) {
  // Decimal and left-aligned; a number past 999999 is cut by the
  // six-character column like any other value.
  if (number >= 0 && number <= 999999) {
    // Every number of a file this program makes: its length told by
    // comparisons, its digits written from the last one back over six
    // blanks in 32 bits (a division by ten is then a short multiply), the
    // column put in one go.
    auto rest = static_cast<std::uint32_t>(number);
    std::size_t length = rest < 1000 ? (rest < 10    ? 1
                                        : rest < 100 ? 2
                                                     : 3)
                                     : (rest < 10000    ? 4
                                        : rest < 100000 ? 5
                                                        : 6);
    char column[kNumberWidth];
    std::memcpy(column, "      ", kNumberWidth);
    for (; length-- > 0; rest /= 10) column[length] = static_cast<char>('0' + rest % 10);
    std::memcpy(at, column, kNumberWidth);
    return;
  }
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  const std::size_t length = std::min(static_cast<std::size_t>(end - digits), kNumberWidth);
  std::memcpy(at, "      ", kNumberWidth);
  std::memcpy(at, digits, length);
}

QuillmereFile::QuillmereFile(ByteSink& sink, std::ostream* notes) : sink_(sink), notes_(notes) {}

void QuillmereFile::StartFile() { PutHeaderBlock(sink_); }

char* QuillmereFile::BeginRecord(std::size_t blocks) { return sink_.Room(blocks * kBlockSize); }

void QuillmereFile::PutRecord(char* record, std::size_t blocks, std::int64_t number) {
  // The number is made once; a second block takes its six bytes.
  EncodeNumber(record + kNumberAt, number);
  for (std::size_t block = 1; block < blocks; ++block)
    CopyShort(record + block * kBlockSize + kNumberAt, record + kNumberAt, kNumberWidth);
  sink_.Commit(blocks * kBlockSize);
}

void QuillmereFile::EndFile(std::int64_t records, std::int64_t blocks, std::int64_t last_in_range,
                            std::string_view kind) {
  PutBlockCount(sink_, blocks);
  if (records > last_in_range && notes_ != nullptr)
    *notes_ << "This Quillmere data file holds more than " << last_in_range << ' ' << kind
            << " records, more than the importing program's 16-bit record numbers and block count "
               "address; the true numbers are written.\n";
}

QuillmereIgiWriter::QuillmereIgiWriter(ByteSink& sink, std::ostream* notes) : QuillmereFile(sink, notes) {}

void QuillmereIgiWriter::WriteRecord(const IgiRecord& r, RecordPlace place) {
  char* const record = BeginRecord(1);
  BlockCursor out(record);
  out.Fitted(kKindWidth, kIgiKind);
  out.Name(r.Surname, r.GivenName);
  out.Code(kSexWidth, r.Sex);
  out.Skip(kNumberWidth);  // the number, put in by PutRecord
  out.Code(kEventKindWidth, r.Event.Kind);
  out.Fitted(kDateWidth, r.Event.Date);
  out.Fitted(kPlaceWidth, r.Event.Place);
  out.Relatives(r);
  out.Blank(kFillerWidth);
  out.Fitted(kTailWidth, r.Notes);
  PutRecord(record, 1, place.number);
}

void QuillmereIgiWriter::WriteTrailer(std::int64_t rows) { EndFile(rows, rows, kLastIgiRecordInRange, "IGI"); }

QuillmereSsdiWriter::QuillmereSsdiWriter(ByteSink& sink, std::ostream* notes) : QuillmereFile(sink, notes) {}

void QuillmereSsdiWriter::WriteTrailer(std::int64_t rows) { EndFile(rows, 2 * rows, kLastSsdiRecordInRange, "SSDI"); }

void QuillmereSsdiWriter::WriteRecord(const SsdiRecord& r, RecordPlace place) {
  char* const block = BeginRecord(2);
  BlockCursor out(block);
  // Birth block.
  out.Fitted(kKindWidth, kSsdiKind);
  out.Name(r.Surname, r.GivenName);
  out.Blank(kSexWidth);
  out.Skip(kNumberWidth);
  out.Code(kEventKindWidth, r.Birth.Kind);
  out.Fitted(kDateWidth, r.Birth.Date);
  out.Fitted(kPlaceWidth, r.Birth.Place);
  out.Begin(kTextWidth);
  out.Add("Social Security Number: ");
  out.Add(r.SsNumber);
  out.End();
  out.Blank(kSsdiFirstFillerWidth);
  // Death block, with the same name (copied) and number.
  out.Fitted(kKindWidth, kSsdiKind);
  CopyShort(out.At(), block + kNameAt, kNameWidth);
  out.Skip(kNameWidth);
  out.Blank(kSexWidth);
  out.Skip(kNumberWidth);
  out.Code(kEventKindWidth, r.Death.Kind);
  out.Fitted(kDateWidth, r.Death.Date);
  out.Fitted(kPlaceWidth, r.Death.Place);
  out.Locality(kTextWidth, "Residence: ", r.ResidenceZip, r.ResidencePlace);
  out.Blank(kFillerWidth);
  out.Locality(kTailWidth, "Benefit: ", r.BenefitZip, r.BenefitPlace);
  PutRecord(block, 2, place.number);
}

}  // namespace talmo
