#include "platform/host_names.h"

#include <cstdint>
#include <optional>

#include "platform/code_page_437.h"
#include "platform/utf8.h"

namespace talmo {
namespace {

// The character of the UTF-8 sequence that starts at `at` (past it
// afterwards); none for a byte that starts no valid sequence (one byte
// skipped).
std::optional<char32_t> NextCharacter(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  int more = 0;
  char32_t u = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
    u = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    u = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    u = lead & 0x07u;
  } else {
    return std::nullopt;
  }
  std::size_t next = at;
  for (int i = 0; i < more; ++i, ++next) {
    if (next >= text.size()) return std::nullopt;
    const auto byte = static_cast<unsigned char>(text[next]);
    if ((byte & 0xC0) != 0x80) return std::nullopt;
    u = (u << 6) | (byte & 0x3Fu);
  }
  // Overlong forms, surrogates and values past Unicode are no characters.
  if ((more == 2 && u < 0x800) || (more == 3 && (u < 0x10000 || u > 0x10FFFF)) || (u >= 0xD800 && u <= 0xDFFF))
    return std::nullopt;
  at = next;
  return u;
}

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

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
    const std::optional<char32_t> u = NextCharacter(host_name, at);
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
