#include "ui/first_letter_search.h"

#include "platform/code_page_437.h"

namespace talmo {

std::optional<int> FindByFirstLetter(int count, const std::function<std::string(int)>& text, std::uint8_t ch,
                                     int from) {
  if (count <= 0) return std::nullopt;
  if (from < 0 || from >= count) from = 0;
  std::uint8_t wanted = UpperCase437(ch);
  for (int step = 0; step < count; ++step) {
    int i = (from + step) % count;
    std::string entry = text(i);
    std::size_t first = entry.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    if (UpperCase437(static_cast<std::uint8_t>(entry[first])) == wanted) return i;
  }
  return std::nullopt;
}

}  // namespace talmo
