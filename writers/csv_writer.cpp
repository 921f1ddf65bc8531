#include "writers/csv_writer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/short_copy.h"
#include "text/text_services.h"

namespace talmo {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Room a field may take: twice itself (every byte a doubled quote), its
// quotes, an apostrophe and the comma.
constexpr std::size_t FieldRoom(std::size_t size) { return 2 * size + 4; }

// True at the first character of a value that a spreadsheet opening the
// file would run as a formula (=, +, -, @) or that can hide one (a tab, a
// CR). Such a value is written with an apostrophe before it, which the
// spreadsheet shows as text; an extract comes from elsewhere, and opening
// its conversion must run nothing. A table: asked of nearly every value.
constexpr std::array<bool, 256> kOpensFormula = [] {
  std::array<bool, 256> opens{};
  for (const char c : {'=', '+', '-', '@', '\t', '\r'}) opens[static_cast<unsigned char>(c)] = true;
  return opens;
}();
[[gnu::always_inline]] inline bool OpensFormula(char first) { return kOpensFormula[static_cast<unsigned char>(first)]; }

// What a field's bytes hold that a plain copy cannot carry, as one word:
// zero for none; below kOther when all there is are commas (the field is
// quoted as it is); else a quote, a control character (CR and LF among
// them) or a byte of 80 hex or more is there (the field is decoded, then
// quoted with its quotes doubled if it must be).
constexpr unsigned kOther = 1u << 16;

#if defined(__SSE2__)
// Bit i of the low half for a comma in lane i, of the high half for any
// other byte of note. Compared as signed bytes, those of 80 hex and more
// fall below the blank with the control characters.
[[gnu::always_inline]] inline unsigned Classify(__m128i bytes) {
  const __m128i others =
      _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')))) |
         static_cast<unsigned>(_mm_movemask_epi8(others)) << 16;
}

[[gnu::always_inline]] inline __m128i Load32(const char* from) {
  std::int32_t word;
  std::memcpy(&word, from, sizeof word);
  return _mm_cvtsi32_si128(word);
}
[[gnu::always_inline]] inline void Store32(char* to, __m128i word) {
  const std::int32_t value = _mm_cvtsi128_si32(word);
  std::memcpy(to, &value, sizeof value);
}
#endif

// Copies the n bytes at `from` to `to` and answers what they hold (as
// kOther tells). The bytes are looked at as they are loaded, in registers:
// looking at them where they landed would wait on the stores just made.
// Nothing outside either range is read or written.
[[gnu::always_inline]] inline unsigned CopyAndClassify(char* to, const char* from, std::size_t n) {
#if defined(__SSE2__)
  if (n >= 16) {
    unsigned found = 0;
    auto move16 = [&](std::size_t at) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), bytes);
      found |= Classify(bytes);
    };
    for (std::size_t at = 0; at + 16 < n; at += 16) move16(at);
    move16(n - 16);
    return found;
  }
  // Shorter texts move as two overlapping words, as CopyShort moves them,
  // and the words are repeated to fill every lane: an empty lane would be
  // a zero, which is a byte of note.
  __m128i bytes;
  if (n >= 8) {
    const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
    const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + n - 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), first);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + n - 8), last);
    bytes = _mm_unpacklo_epi64(first, last);
  } else if (n >= 4) {
    const __m128i first = Load32(from), last = Load32(from + n - 4);
    Store32(to, first);
    Store32(to + n - 4, last);
    bytes = _mm_shuffle_epi32(_mm_unpacklo_epi32(first, last), 0x44);
  } else if (n > 0) {
    const char a = from[0], b = from[n / 2], c = from[n - 1];
    to[0] = a;
    to[n / 2] = b;
    to[n - 1] = c;
    const auto byte = [](char x) { return std::uint32_t{static_cast<unsigned char>(x)}; };
    const std::uint32_t word = byte(a) | byte(b) << 8 | byte(c) << 16 | byte(a) << 24;
    bytes = _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(word)), 0);
  } else {
    return 0;
  }
  return Classify(bytes);
#else
  unsigned found = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = from[i];
    to[i] = c;
    if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < ' ' || c == '"') found |= kOther;
    if (c == ',') found |= 1;  // as the lane of a comma would
  }
  return found;
#endif
}

// The same for a text of 16 bytes or fewer that can be read 16 bytes on:
// moved and looked at as one word, the lanes past it left out.
[[gnu::always_inline]] inline unsigned CopyAndClassifyFromRoom(char* to, const char* from, std::size_t n) {
#if defined(__SSE2__)
  // Bit i of each half for the lanes below n.
  static constexpr std::array<unsigned, 17> kLanes = [] {
    std::array<unsigned, 17> lanes{};
    for (unsigned i = 0; i <= 16; ++i) lanes[i] = ((1u << i) - 1) * 0x10001u;
    return lanes;
  }();
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
  return Classify(bytes) & kLanes[n];
#else
  return CopyAndClassify(to, from, n);
#endif
}

// The field quoted at `to`, its quotes doubled, the apostrophe first when
// it opens a formula; answers where it ends. The bytes are copied in runs:
// quotes inside a field are rare.
char* PutQuoted(char* to, std::string_view field, bool formula) {
  *to++ = '"';
  if (formula) *to++ = '\'';
  for (;;) {
    const void* const quote = std::memchr(field.data(), '"', field.size());
    const std::size_t run =
        quote == nullptr ? field.size() : static_cast<std::size_t>(static_cast<const char*>(quote) - field.data()) + 1;
    if (run > 0) std::memcpy(to, field.data(), run);
    to += run;
    if (quote == nullptr) break;
    *to++ = '"';
    field.remove_prefix(run);
  }
  *to++ = '"';
  return to;
}

// The field and a comma at `to`, which has FieldRoom for it.
char* PutField(char* to, std::string_view field) {
  const bool formula = !field.empty() && OpensFormula(field.front());
  char* end;
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    if (formula) *to++ = '\'';
    CopyShort(to, field.data(), field.size());
    end = to + field.size();
  } else {
    end = PutQuoted(to, field, formula);
  }
  *end++ = ',';
  return end;
}

}  // namespace

CsvWriter::CsvWriter(ByteSink& sink, const FieldSet& fields, bool titles, CharacterSet characters,
                     const SourceColumns* source)
    : sink_(sink),
      titles_(titles),
      columns_(UnicodeColumnsOf(fields)),
      unicode_(characters),
      row_(4096, '\0'),
      source_(source) {}

void CsvWriter::BeginRow(std::size_t room) {
  base_ = sink_.Room(room);
  limit_ = base_ + room;
  in_sink_ = true;
}

char* CsvWriter::OwnRow(char* end, std::size_t room) {
  const std::size_t used = end == nullptr ? 0 : static_cast<std::size_t>(end - base_);
  if (row_.size() < 2 * (used + room)) row_.resize(2 * (used + room));
  if (in_sink_) {
    // Nothing of the row is put from the sink's room: it is all copied here.
    if (used > 0) std::memcpy(row_.data(), base_, used);
    sink_.Commit(0);
    in_sink_ = false;
  }
  base_ = row_.data();
  limit_ = base_ + row_.size();
  return base_ + used;
}

// The row's last comma becomes its CR LF. A record of one empty field is
// its two quotes: readers take an empty line for a record of no field.
void CsvWriter::PutRecord(char* end) {
  const bool in_sink = in_sink_;
  in_sink_ = false;
  if (end == base_ + 1) {
    if (in_sink) sink_.Commit(0);
    sink_.Put("\"\"\r\n");
    return;
  }
  end[-1] = '\r';
  *end++ = '\n';
  const auto size = static_cast<std::size_t>(end - base_);
  if (in_sink)
    sink_.Commit(size);
  else
    sink_.Put(std::string_view(base_, size));
}

void CsvWriter::WriteHeader() {
  sink_.Put(kByteOrderMark);
  if (!titles_ || (columns_.empty() && source_ == nullptr)) return;
  OwnRow(nullptr, FieldRoom(kSourceFileTitle.size()) + FieldRoom(kSourceLineTitle.size()));
  char* end = base_;
  if (source_ != nullptr) {
    end = PutField(end, kSourceFileTitle);
    end = PutField(end, kSourceLineTitle);
  }
  for (const UnicodeColumn& column : columns_) {
    const std::string_view title = column.title;
    end = Reserve(end, FieldRoom(title.size()));
    end = PutField(end, title);
  }
  PutRecord(end);
}

void CsvWriter::WriteRow(const FieldValues& values, RecordPlace) {
  if (source_ != nullptr) PutSourceColumns();
  // A record without cells makes no line.
  if (columns_.empty()) {
    if (source_ != nullptr) sink_.Put("\"\"\r\n");
    return;
  }
  // Room for every field of the row at its longest, quoted, so that no
  // value of a record's own length needs a look at the room left; the row
  // is laid out in the sink's room (twice that, for the decoded values that
  // grow), and moves to one of its own only when they outgrow it.
  constexpr std::size_t kLongest = FieldValues::kLongestValue;
  const std::size_t row_room = columns_.size() * FieldRoom(kLongest) + 1;
  BeginRow(2 * row_room);
  char* end = base_;
  // Whether a value copied as it is opens a formula: few do, and the row is
  // then made again with every value looked at.
  bool formula = false;
  for (const UnicodeColumn& column : columns_) {
    std::string_view value = values[column.field];
    if (column.source == UnicodeColumn::Source::kIsoDate) {
      // Digits and hyphens: nothing to decode, quote or protect.
      end += PutIsoDate(value, end);
      *end++ = ',';
      continue;
    }
    // An empty value is its comma alone.
    if (value.empty()) {
      *end++ = ',';
      continue;
    }
    // A given name keeps a blank before its surname, a day of one digit is
    // padded with one.
    const char* const start = value.data();
    if (value.front() == ' ' || value.back() == ' ') {
      value = TrimBlanks(value);
      if (value.empty()) {
        *end++ = ',';
        continue;
      }
    }
    formula |= OpensFormula(value.front());
    // Most values are ASCII: they need no decoding, and no quotes or only
    // the two around a comma. A short one that still begins where it did
    // can be read 16 bytes on, as values are: one word.
    const unsigned found = value.size() <= 16 && value.data() == start
                               ? CopyAndClassifyFromRoom(end, value.data(), value.size())
                               : CopyAndClassify(end, value.data(), value.size());
    if (found == 0) {
      end += value.size();
      *end++ = ',';
      continue;
    }
    if (found < kOther) {
      *end = '"';
      CopyShort(end + 1, value.data(), value.size());
      end += value.size() + 1;
      *end++ = '"';
      *end++ = ',';
      continue;
    }
    // The rest are decoded (which may make them longer), quoted if they
    // must be and protected if they open a formula: room for this one and
    // for every field after it at its longest.
    value = unicode_.Decode(value);
    end = Reserve(end, FieldRoom(value.size()) + row_room);
    end = PutField(end, value);
  }
  if (formula) end = PutEveryField(values, row_room);
  PutRecord(end);
}

char* CsvWriter::PutEveryField(const FieldValues& values, std::size_t row_room) {
  OwnRow(nullptr, row_room);
  char* end = base_;
  for (const UnicodeColumn& column : columns_) {
    const std::string_view value = unicode_.Decode(column_values_.Of(column, values));
    end = Reserve(end, FieldRoom(value.size()) + row_room);
    end = PutField(end, value);
  }
  return end;
}

void CsvWriter::WriteTrailer(std::int64_t) {}

void CsvWriter::NextSource(CharacterSet characters) { unicode_ = UnicodeValues(characters); }

void CsvWriter::PutSourceColumns() {
  // The name's field is made again only when the file changes.
  if (lead_file_ != source_->file || lead_.empty()) {
    lead_file_ = source_->file;
    lead_.assign(FieldRoom(lead_file_.size()), '\0');
    lead_.resize(static_cast<std::size_t>(PutField(lead_.data(), lead_file_) - lead_.data()));
  }
  const std::size_t name_field = lead_.size();
  char number[24];
  const auto made = std::to_chars(number, number + sizeof number, source_->line);
  lead_.append(number, made.ptr);
  lead_ += ',';
  sink_.Put(lead_);
  lead_.resize(name_field);
}

}  // namespace talmo
