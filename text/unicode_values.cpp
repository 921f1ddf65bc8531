#include "text/unicode_values.h"

#include <iconv.h>
#include <utf8proc.h>

#include <array>
#include <cstring>

#include "platform/code_page_437.h"
#include "text/ansel_table.h"
#include "text/text_services.h"
#include "platform/utf8.h"

namespace talmo {
namespace {

// How many bytes from `at` are ASCII.
std::size_t AsciiRun(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
  return end - at;
}

using UpperHalf = std::array<char32_t, 128>;

// 80 to FF hex of a set glibc's iconv knows; a code it cannot convert (the
// five that Windows 1252 leaves undefined) becomes U+FFFD.
UpperHalf FromIconv(const char* name) {
  UpperHalf half;
  half.fill(kReplacementCharacter);
  iconv_t converter = iconv_open("UTF-32LE", name);
  if (converter == reinterpret_cast<iconv_t>(-1)) return half;
  for (unsigned code = 0x80; code <= 0xFF; ++code) {
    char in = static_cast<char>(code);
    unsigned char out[8];
    char* in_at = &in;
    char* out_at = reinterpret_cast<char*>(out);
    std::size_t in_left = 1, out_left = sizeof out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) continue;
    if (sizeof out - out_left != 4) continue;
    half[code - 0x80] = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
  }
  iconv_close(converter);
  return half;
}

// The code points of 80 to FF hex in a single-byte set: the same for every
// extract of the set, so each is made once, for the first value that needs
// it.
const UpperHalf& UpperHalfOf(CharacterSet set) {
  switch (set) {
    case CharacterSet::kWindows1252: {
      static const UpperHalf half = FromIconv("CP1252");
      return half;
    }
    case CharacterSet::kMacRoman: {
      static const UpperHalf half = FromIconv("MACINTOSH");
      return half;
    }
    default: {
      // Code page 437 as the screen shows it, which is the standard mapping
      // from 80 hex up.
      static const UpperHalf half = [] {
        UpperHalf made;
        for (unsigned code = 0x80; code <= 0xFF; ++code)
          made[code - 0x80] = UnicodeOf437(static_cast<std::uint8_t>(code));
        return made;
      }();
      return half;
    }
  }
}

}  // namespace

std::string_view UnicodeValues::DecodeTrimmed(std::string_view raw) {
  const std::string_view value = TrimBlanks(raw);
  if (IsAsciiWithoutNul(value)) return value;
  decoded_.clear();
  composable_ = false;
  AppendFromSet(value);
  // A NUL is ASCII in every set, and kept so far.
  for (std::size_t at = decoded_.find('\0'); at != std::string::npos; at = decoded_.find('\0', at))
    decoded_.replace(at, 1, "\xEF\xBF\xBD");  // U+FFFD
  return composable_ ? Compose() : decoded_;
}

void UnicodeValues::AppendFromSet(std::string_view raw) {
  switch (set_) {
    case CharacterSet::kAnsel: AppendAnsel(raw); return;
    case CharacterSet::kUtf8:
      AppendValidUtf8(decoded_, raw);
      composable_ = true;
      return;
    case CharacterSet::kUndeclared:
      if (IsValidUtf8(raw)) {
        decoded_.append(raw);
        composable_ = true;
        return;
      }
      AppendSingleByte(raw);
      return;
    case CharacterSet::kCodePage437:
    case CharacterSet::kWindows1252:
    case CharacterSet::kMacRoman: AppendSingleByte(raw); return;
  }
}

void UnicodeValues::AppendAnsel(std::string_view raw) {
  marks_.clear();
  for (std::size_t at = 0; at < raw.size(); ++at) {
    if (marks_.empty()) {
      const std::size_t ascii = AsciiRun(raw, at);
      decoded_.append(raw.substr(at, ascii));
      at += ascii;
      if (at == raw.size()) break;
    }
    const AnselCode code = AnselCodeOf(static_cast<std::uint8_t>(raw[at]));
    if (code.combining) {
      marks_ += code.character;
      composable_ = true;
      continue;
    }
    AppendUtf8(decoded_, code.character != 0 ? code.character : kReplacementCharacter);
    for (const char32_t mark : marks_) AppendUtf8(decoded_, mark);
    marks_.clear();
  }
  // Marks with no letter after them follow what came before.
  for (const char32_t mark : marks_) AppendUtf8(decoded_, mark);
}

// Every character of these sets is in composed form and none combines with
// another, so their values need no composing.
void UnicodeValues::AppendSingleByte(std::string_view raw) {
  const UpperHalf& upper = UpperHalfOf(set_);
  for (std::size_t at = 0; at < raw.size(); ++at) {
    const std::size_t ascii = AsciiRun(raw, at);
    decoded_.append(raw.substr(at, ascii));
    at += ascii;
    if (at == raw.size()) break;
    AppendUtf8(decoded_, upper[static_cast<std::uint8_t>(raw[at]) - 0x80]);
  }
}

std::string_view UnicodeValues::Compose() {
  // Below U+0300 every character is in composed form, and none combines
  // with one before it (the UTF-8 of U+0300 and up starts with a byte from
  // CC hex up). So only the stretch from the character ahead of the first
  // such one to the end of the last can change.
  const auto at = [this](std::size_t i) { return static_cast<unsigned char>(decoded_[i]); };
  std::size_t from = 0;
  while (from < decoded_.size() && at(from) < 0xCC) ++from;
  if (from == decoded_.size()) return decoded_;
  if (from > 0) {
    --from;
    while (from > 0 && (at(from) & 0xC0) == 0x80) --from;
  }
  std::size_t to = decoded_.size();
  while (at(to - 1) < 0xCC) --to;
  while (to < decoded_.size() && (at(to) & 0xC0) == 0x80) ++to;

  constexpr auto kOptions = static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE);
  const auto* text = reinterpret_cast<const utf8proc_uint8_t*>(decoded_.data() + from);
  const auto length = static_cast<utf8proc_ssize_t>(to - from);
  // Room for the code points, and for the end mark utf8proc writes after
  // the composed bytes.
  if (code_points_.size() < decoded_.size() + 1) code_points_.resize(decoded_.size() + 1);
  utf8proc_ssize_t count = utf8proc_decompose(text, length, code_points_.data(),
                                              static_cast<utf8proc_ssize_t>(code_points_.size()) - 1, kOptions);
  if (count >= 0 && static_cast<std::size_t>(count) + 1 > code_points_.size()) {
    code_points_.resize(static_cast<std::size_t>(count) + 1);
    count = utf8proc_decompose(text, length, code_points_.data(), count, kOptions);
  }
  if (count < 0) return decoded_;  // never met: the text is valid UTF-8 by now
  const utf8proc_ssize_t bytes = utf8proc_reencode(code_points_.data(), count, kOptions);
  if (bytes < 0) return decoded_;
  decoded_.replace(from, to - from, reinterpret_cast<const char*>(code_points_.data()),
                   static_cast<std::size_t>(bytes));
  return decoded_;
}

}  // namespace talmo
