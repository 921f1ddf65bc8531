#include "writers/quillmere_writer.h"

#include <initializer_list>
#include <ostream>
#include <string_view>

#include "input/text_services.h"

namespace talmo {

namespace {

constexpr std::size_t kBlockSize = 256;

// Header block: blanks, the block count written over them from offset 1 at
// the end, and a fixed "0" at offset 11.
constexpr std::int64_t kCountOffset = 1;
constexpr std::size_t kFixedZeroOffset = 11;

// Record block columns, in order; every block is 256 bytes.
constexpr int kKindWidth = 19;
constexpr int kNameWidth = 45;
constexpr int kSexWidth = 1;  // one code character, put as it is
constexpr int kNumberWidth = 6;
constexpr int kEventKindWidth = 12;
constexpr int kDateWidth = 15;
constexpr int kPlaceWidth = 40;
constexpr int kTextWidth = 51;
constexpr std::size_t kFillerWidth = 18;
constexpr int kTailWidth = 49;
constexpr std::size_t kSsdiFirstFillerWidth = kFillerWidth + kTailWidth;
static_assert(kKindWidth + kNameWidth + kSexWidth + kNumberWidth + kEventKindWidth + kDateWidth + kPlaceWidth +
                  kTextWidth + static_cast<int>(kFillerWidth) + kTailWidth ==
              static_cast<int>(kBlockSize));

constexpr std::string_view kIgiKind = "IGI";
constexpr std::string_view kSsdiKind = "SSDF";
constexpr std::string_view kEndOfFile = "\x1A";

// The last record whose number, and the block count with it, the importing
// program's 16-bit numbers still hold.
constexpr std::int64_t kLastIgiRecordInRange = 32767;
constexpr std::int64_t kLastSsdiRecordInRange = 16383;

// The parts one after another, fitted to `width` as one text.
void AppendJoined(std::string& out, std::size_t width, std::initializer_list<std::string_view> parts) {
  const std::size_t start = out.size();
  for (std::string_view part : parts) out.append(part);
  out.resize(start + width, ' ');
}

void AppendName(std::string& out, const std::string& surname, const std::string& given) {
  AppendJoined(out, kNameWidth, {surname, ", ", given});
}

// Decimal and left-aligned; a number past 999999 is cut by the six-character
// column like any other value.
void AppendNumber(std::string& out, std::int64_t number) { AppendFitted(out, kNumberWidth, LongText(number)); }

void AppendCode(std::string& out, int width, char code) { AppendFitted(out, width, std::string_view(&code, 1)); }

// A relative is shown only when both names are known; one with a single
// name is left out.
void AppendRelative(std::string& out, std::string_view label, const std::string& surname,
                    const std::string& given) {
  if (surname.empty() || given.empty()) return;
  out.append(label);
  out.append(surname);
  out.append(", ");
  out.append(given);
  out.append("  ");
}

void AppendRelatives(std::string& out, const IgiRecord& r) {
  const std::size_t start = out.size();
  AppendRelative(out, "F- ", r.FatherSurname, r.FatherGiven);
  AppendRelative(out, "M- ", r.MotherSurname, r.MotherGiven);
  AppendRelative(out, "S- ", r.SpouseSurname, r.SpouseGiven);
  out.resize(start + kTextWidth, ' ');
}

void PutHeaderBlock(ByteSink& sink, std::string& block) {
  block.assign(kBlockSize, ' ');
  block[kFixedZeroOffset] = '0';
  sink.Put(block);
}

void PutBlockCount(ByteSink& sink, std::int64_t blocks) {
  sink.Put(kEndOfFile);
  sink.Seek(kCountOffset);
  sink.Put(LongText(blocks));
}

void NotePastRange(std::ostream* notes, bool& noted, std::int64_t number, std::int64_t last_in_range,
                   std::string_view kind) {
  if (number <= last_in_range || noted) return;
  noted = true;
  if (notes == nullptr) return;
  *notes << "This Quillmere data file holds more than " << last_in_range << ' ' << kind
         << " records, more than the importing program's 16-bit record numbers and block count "
            "address; the true numbers are written.\n";
}

}  // namespace

QuillmereIgiWriter::QuillmereIgiWriter(ByteSink& sink, const std::int64_t& record_count, std::ostream* notes)
    : sink_(sink), record_count_(record_count), notes_(notes) {
  block_.reserve(kBlockSize);
}

void QuillmereIgiWriter::WriteHeader() {
  past_range_noted_ = false;
  PutHeaderBlock(sink_, block_);
}

void QuillmereIgiWriter::WriteRecord(const IgiRecord& r) {
  // Both records of a duplicated marriage are written before the count
  // moves on, so they share a number.
  const std::int64_t number = record_count_ + 1;
  NotePastRange(notes_, past_range_noted_, number, kLastIgiRecordInRange, "IGI");
  block_.clear();
  AppendFitted(block_, kKindWidth, kIgiKind);
  AppendName(block_, r.Surname, r.GivenName);
  block_.push_back(r.Sex);
  AppendNumber(block_, number);
  AppendCode(block_, kEventKindWidth, r.Event.Kind);
  AppendFitted(block_, kDateWidth, r.Event.Date);
  AppendFitted(block_, kPlaceWidth, r.Event.Place);
  AppendRelatives(block_, r);
  block_.append(kFillerWidth, ' ');
  AppendFitted(block_, kTailWidth, r.Notes);
  sink_.Put(block_);
}

void QuillmereIgiWriter::WriteTrailer() { PutBlockCount(sink_, record_count_); }

QuillmereSsdiWriter::QuillmereSsdiWriter(ByteSink& sink, const std::int64_t& record_count, std::ostream* notes)
    : sink_(sink), record_count_(record_count), notes_(notes) {
  block_.reserve(2 * kBlockSize);
}

void QuillmereSsdiWriter::WriteHeader() {
  past_range_noted_ = false;
  PutHeaderBlock(sink_, block_);
}

void QuillmereSsdiWriter::WriteRecord(const SsdiRecord& r) {
  const std::int64_t number = record_count_ + 1;
  NotePastRange(notes_, past_range_noted_, number, kLastSsdiRecordInRange, "SSDI");
  block_.clear();
  // Birth block.
  AppendFitted(block_, kKindWidth, kSsdiKind);
  AppendName(block_, r.Surname, r.GivenName);
  block_.push_back(' ');
  AppendNumber(block_, number);
  AppendCode(block_, kEventKindWidth, r.Birth.Kind);
  AppendFitted(block_, kDateWidth, r.Birth.Date);
  AppendFitted(block_, kPlaceWidth, r.Birth.Place);
  AppendJoined(block_, kTextWidth, {"Social Security Number: ", r.SsNumber});
  block_.append(kSsdiFirstFillerWidth, ' ');
  // Death block, with the same name and number.
  AppendFitted(block_, kKindWidth, kSsdiKind);
  AppendName(block_, r.Surname, r.GivenName);
  block_.push_back(' ');
  AppendNumber(block_, number);
  AppendCode(block_, kEventKindWidth, r.Death.Kind);
  AppendFitted(block_, kDateWidth, r.Death.Date);
  AppendFitted(block_, kPlaceWidth, r.Death.Place);
  AppendJoined(block_, kTextWidth, {"Residence: ", r.ResidenceZip, " ", r.ResidencePlace});
  block_.append(kFillerWidth, ' ');
  AppendJoined(block_, kTailWidth, {"Benefit: ", r.BenefitZip, " ", r.BenefitPlace});
  sink_.Put(block_);
}

void QuillmereSsdiWriter::WriteTrailer() { PutBlockCount(sink_, 2 * record_count_); }

}  // namespace talmo
