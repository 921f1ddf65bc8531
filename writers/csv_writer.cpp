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
// quotes and comma, and the 15 bytes NeedsQuotes may read past it.
constexpr std::size_t FieldRoom(std::size_t size) { return 2 * size + 3 + 15; }

// Whether the `size` bytes at `text` hold a comma, a quote, CR or LF. The
// 15 bytes after them must be readable: they are looked at sixteen at a
// time, and what follows the text does not count.
[[gnu::always_inline]] inline bool NeedsQuotes(const char* text, std::size_t size) {
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(','), quote = _mm_set1_epi8('"');
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (std::size_t at = 0; at < size; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, comma), _mm_cmpeq_epi8(bytes, quote)),
                                      _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    auto found = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (const std::size_t left = size - at; left < 16) found &= (1u << left) - 1;
    if (found != 0) return true;
  }
  return false;
#else
  for (std::size_t i = 0; i < size; ++i)
    if (text[i] == ',' || text[i] == '"' || text[i] == '\r' || text[i] == '\n') return true;
  return false;
#endif
}

// Whether the `size` bytes at `text` are plain: ASCII alone, with no comma,
// quote, CR or LF, so that they stand in the file as they are. The same
// 15 bytes past them are looked at as for NeedsQuotes.
[[gnu::always_inline]] inline bool IsPlain(const char* text, std::size_t size) {
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(','), quote = _mm_set1_epi8('"');
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (std::size_t at = 0; at < size; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const __m128i hits = _mm_or_si128(
        bytes, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, comma), _mm_cmpeq_epi8(bytes, quote)),
                            _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
    auto found = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (const std::size_t left = size - at; left < 16) found &= (1u << left) - 1;
    if (found != 0) return false;
  }
  return true;
#else
  for (std::size_t i = 0; i < size; ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80 || c == ',' || c == '"' || c == '\r' || c == '\n') return false;
  }
  return true;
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

// The field and a comma at `to`, which has FieldRoom for it. Most fields
// need no quotes: each is copied, checked where it landed, and written
// again quoted only when it needs them.
[[gnu::always_inline]] inline char* PutField(char* to, std::string_view field) {
  CopyShort(to, field.data(), field.size());
  char* end = NeedsQuotes(to, field.size()) ? PutQuoted(to, field) : to + field.size();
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
  for (int i = 0; i < count; ++i) {
    if (!wanted[i]) continue;
    const std::string_view raw = values[i];
    end = Reserve(end, FieldRoom(raw.size()));
    // Most values are plain ASCII with no blank at either end: copied and
    // checked where they land, they need neither decoding nor quotes.
    if (!raw.empty() && raw.front() != ' ' && raw.back() != ' ') {
      CopyShort(end, raw.data(), raw.size());
      if (IsPlain(end, raw.size())) {
        end += raw.size();
        *end++ = ',';
        continue;
      }
    }
    const std::string_view value = unicode_.Decode(raw);
    end = Reserve(end, FieldRoom(value.size()));
    end = PutField(end, value);
  }
  PutRecord(end);
}

void CsvWriter::WriteTrailer(std::int64_t) {}

}  // namespace talmo
