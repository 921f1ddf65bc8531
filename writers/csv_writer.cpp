#include "writers/csv_writer.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/short_copy.h"

namespace talmo {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Room a field may take: twice itself (every byte a doubled quote), its
// quotes and comma.
constexpr std::size_t FieldRoom(std::size_t size) { return 2 * size + 3; }

// What a field's bytes hold that a plain copy cannot carry.
enum FieldBytes : unsigned {
  kComma = 1,  // a comma: the field is quoted as it is
  kOther = 2,  // a quote, CR, LF or a byte of 80 hex or more: the field is
               // decoded, then quoted with its quotes doubled if it must be
};

#if defined(__SSE2__)
[[gnu::always_inline]] inline unsigned Classify(__m128i bytes) {
  const __m128i others = _mm_or_si128(
      _mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))),
      _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
  return (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(','))) != 0 ? kComma : 0u) |
         (_mm_movemask_epi8(others) != 0 ? kOther : 0u);
}

template <typename Word>
[[gnu::always_inline]] inline Word Load(const char* from) {
  Word word;
  std::memcpy(&word, from, sizeof word);
  return word;
}
#endif

// Copies the n bytes at `from` to `to` and answers what they hold
// (FieldBytes). The bytes are looked at as they are loaded, in registers:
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
  // Shorter texts move as two overlapping words, as CopyShort moves them;
  // the lanes they leave empty are zero, which is no byte of note.
  std::uint64_t low = 0, high = 0;
  if (n >= 8) {
    low = Load<std::uint64_t>(from);
    high = Load<std::uint64_t>(from + n - 8);
    std::memcpy(to, &low, 8);
    std::memcpy(to + n - 8, &high, 8);
  } else if (n >= 4) {
    const auto first = Load<std::uint32_t>(from), last = Load<std::uint32_t>(from + n - 4);
    std::memcpy(to, &first, 4);
    std::memcpy(to + n - 4, &last, 4);
    low = first | std::uint64_t{last} << 32;
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
    low = static_cast<unsigned char>(from[0]) | static_cast<unsigned>(static_cast<unsigned char>(from[n / 2])) << 8 |
          static_cast<unsigned>(static_cast<unsigned char>(from[n - 1])) << 16;
  } else {
    return 0;
  }
  return Classify(_mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<long long>(low)),
                                     _mm_cvtsi64_si128(static_cast<long long>(high))));
#else
  unsigned found = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = from[i];
    to[i] = c;
    if (static_cast<unsigned char>(c) >= 0x80 || c == '"' || c == '\r' || c == '\n') found |= kOther;
    if (c == ',') found |= kComma;
  }
  return found;
#endif
}

// The field quoted at `to`, its quotes doubled; answers where it ends. The
// bytes are copied in runs: quotes inside a field are rare.
char* PutQuoted(char* to, std::string_view field) {
  *to++ = '"';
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
  char* end;
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    CopyShort(to, field.data(), field.size());
    end = to + field.size();
  } else {
    end = PutQuoted(to, field);
  }
  *end++ = ',';
  return end;
}

}  // namespace

CsvWriter::CsvWriter(ByteSink& sink, const FieldSet& fields, bool titles, CharacterSet characters)
    : sink_(sink), fields_(fields), titles_(titles), unicode_(characters), row_(4096, '\0') {
  for (int i = 0; i < fields_.count; ++i) columns_ += fields_.Wanted(i) ? 1 : 0;
}

char* CsvWriter::Grow(char* end, std::size_t room) {
  const std::size_t used = static_cast<std::size_t>(end - row_.data());
  row_.resize(2 * (used + room));
  return row_.data() + used;
}

// The row's last comma becomes its CR LF.
void CsvWriter::PutRecord(char* end) {
  end[-1] = '\r';
  *end++ = '\n';
  sink_.Put(std::string_view(row_.data(), static_cast<std::size_t>(end - row_.data())));
}

void CsvWriter::WriteHeader() {
  sink_.Put(kByteOrderMark);
  if (!titles_ || columns_ == 0) return;
  char* end = row_.data();
  for (int i = 0; i < fields_.count; ++i) {
    if (!fields_.Wanted(i)) continue;
    const std::string_view title = fields_.titles[static_cast<std::size_t>(i)];
    end = Reserve(end, FieldRoom(title.size()));
    end = PutField(end, title);
  }
  PutRecord(end);
}

void CsvWriter::WriteRow(const FieldValues& values, RecordPlace) {
  // A record without cells makes no line.
  if (columns_ == 0) return;
  const int count = fields_.count;
  const bool* const wanted = fields_.wanted;
  char* end = row_.data();
  // Kept here: every byte stored into the row could otherwise be the
  // row's own size, and make it read again.
  char* limit = end + row_.size();
  auto reserve = [&](std::size_t room) {
    if (static_cast<std::size_t>(limit - end) > room) return;
    end = Grow(end, room);
    limit = row_.data() + row_.size();
  };
  for (int i = 0; i < count; ++i) {
    if (!wanted[i]) continue;
    std::string_view value = values[i];
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    reserve(FieldRoom(value.size()));
    // Most values are ASCII: they need no decoding, and no quotes or only
    // the two around a comma.
    const unsigned found = CopyAndClassify(end, value.data(), value.size());
    if (found == 0) {
      end += value.size();
      *end++ = ',';
      continue;
    }
    if (found == kComma) {
      *end = '"';
      CopyShort(end + 1, value.data(), value.size());
      end += value.size() + 1;
      *end++ = '"';
      *end++ = ',';
      continue;
    }
    value = unicode_.Decode(value);
    reserve(FieldRoom(value.size()));
    end = PutField(end, value);
  }
  PutRecord(end);
}

void CsvWriter::WriteTrailer(std::int64_t) {}

}  // namespace talmo
