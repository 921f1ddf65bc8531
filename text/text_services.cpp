#include "text/text_services.h"

#include <charconv>

#include "platform/file_system.h"
#include "platform/path_rules.h"

namespace talmo {

std::string FitText(int width, std::string_view text) {
  std::string out;
  AppendFitted(out, width, text);
  return out;
}

void AppendFitted(std::string& out, int width, std::string_view text) {
  if (width <= 0) return;
  std::size_t w = static_cast<std::size_t>(width > 255 ? 255 : width);
  if (text.size() >= w) {
    out.append(text.data(), w);
  } else {
    out.append(text);
    out.append(w - text.size(), ' ');
  }
}

std::string RepeatChar(int count, char ch) { return std::string(static_cast<std::size_t>(count & 0xFF), ch); }

std::string IntText(std::int16_t value) { return LongText(value); }

std::string LongText(std::int64_t value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  return std::string(buffer, end);
}

std::string HomeDirectory(FileSystem& fs) {
  std::string program = fs.ProgramFileName();
  if (program.empty()) return {};
  return WithSeparator(DirectoryPart(program));
}

}  // namespace talmo
