#include "platform/host_names.h"

#include <cstdint>
#include <optional>

#include "platform/code_page_437.h"
#include "platform/utf8.h"

namespace talmo {

std::string HostFormOf(std::string_view name) {
  if (IsAscii(name)) return std::string(name);
  std::string out;
  out.reserve(name.size() + name.size() / 2);
  for (char c : name) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 0x80) {
      out += c;
    } else {
      AppendUtf8(out, UnicodeOf437(code));
    }
  }
  return out;
}

std::string NameFromHost(std::string_view host_name) {
  if (IsAscii(host_name)) return std::string(host_name);
  std::string out;
  out.reserve(host_name.size());
  for (std::size_t at = 0; at < host_name.size();) {
    if (static_cast<unsigned char>(host_name[at]) < 0x80) {
      out += host_name[at++];
      continue;
    }
    // Only the upper half: a ☺ in a name is no control character.
    const std::optional<char32_t> u = NextUtf8Character(host_name, at);
    const std::optional<std::uint8_t> code = u ? CodeOf437(*u) : std::nullopt;
    out += code && *code >= 0x80 ? static_cast<char>(*code) : kNameStandIn;
  }
  return out;
}

std::string NameKey(std::string_view host_name) {
  std::string key = NameFromHost(host_name);
  for (char& c : key) c = static_cast<char>(UpperCase437(static_cast<std::uint8_t>(c)));
  return key;
}

}  // namespace talmo
