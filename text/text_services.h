#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Small text services shared by every part of the program. Texts are byte
// strings of code page 437 characters.
namespace talmo {

class FileSystem;

// The longest text the program holds anywhere.
inline constexpr std::size_t kMaxText = 255;

// Padded with blanks on the right to `width`, then cut to `width` (0 to 255).
std::string FitText(int width, std::string_view text);
// Appends FitText(width, text) to `out` without a temporary.
void AppendFitted(std::string& out, int width, std::string_view text);
// `text` without the blanks at either end (a view into it).
inline std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  return text.substr(first, last - first);
}
// `count` copies of `ch`; only the low 8 bits of the count are used.
std::string RepeatChar(int count, char ch);
// Decimal digits, a leading "-" when negative, no blanks or leading zeros.
std::string IntText(std::int16_t value);
std::string LongText(std::int64_t value);

// The program file's directory with a trailing separator ("" when unknown).
std::string HomeDirectory(FileSystem& fs);

}  // namespace talmo
