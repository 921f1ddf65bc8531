#include "text/unicode_values.h"

namespace talmo {

// Placeholder until the decoding tables land: trims only.
std::string_view UnicodeValues::Decode(std::string_view raw) {
  const std::size_t first = raw.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = raw.find_last_not_of(' ');
  decoded_.assign(raw.substr(first, last - first + 1));
  return decoded_;
}

}  // namespace talmo
