#include "text/unicode_values.h"

#include <utf8proc.h>

#include "platform/utf8.h"
#include "text/ansel_table.h"
#include "text/single_byte_sets.h"
#include "text/text_services.h"

namespace talmo {
namespace {

// How many bytes from `at` are ASCII.
std::size_t AsciiRun(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
  return end - at;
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
    case CharacterSet::kMacRoman:
    case CharacterSet::kLatin9: AppendSingleByte(raw); return;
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
  // Marks with no letter after them (the value ends, or was cut, before
  // their letter) mark nothing: they are dropped, not shown alone, with
  // the blanks they leave at the end.
  if (!marks_.empty())
    while (!decoded_.empty() && decoded_.back() == ' ') decoded_.pop_back();
}

// Every character of these sets is in composed form and none combines with
// another, so their values need no composing.
void UnicodeValues::AppendSingleByte(std::string_view raw) {
  const std::array<char16_t, 128>& upper = UpperHalfOf(set_);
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
