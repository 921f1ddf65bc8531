#include "platform/dos_path.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/code_page_437.h"
#include "platform/directory_listings.h"
#include "platform/host_names.h"

namespace talmo {

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char Upper437(char c) {
  const auto code = static_cast<std::uint8_t>(c);
  return code < 0x80 ? UpperAscii(c) : static_cast<char>(UpperCase437(code));
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// Pattern against name by dynamic programming over (pattern, name)
// positions, so no pattern costs more than their product. A "?" matches one
// character, or none when only "?"s stand between it and a "." or the end
// (on DOS "SMITH?.GED" finds SMITH.GED).
bool MatchFrom(std::string_view p, std::string_view n) {
  const std::size_t columns = n.size() + 1;
  std::vector<char> match((p.size() + 1) * columns, 0);
  auto at = [&](std::size_t i, std::size_t j) -> char& { return match[i * columns + j]; };
  at(p.size(), n.size()) = 1;
  for (std::size_t i = p.size(); i-- > 0;) {
    bool question_may_be_empty = false;
    if (p[i] == '?') {
      std::size_t k = i;
      while (k < p.size() && p[k] == '?') ++k;
      question_may_be_empty = k == p.size() || p[k] == '.';
    }
    for (std::size_t j = n.size() + 1; j-- > 0;) {
      bool more = j < n.size();
      bool m;
      if (p[i] == '*')
        m = at(i + 1, j) || (more && at(i, j + 1));
      else if (p[i] == '?')
        m = (more && at(i + 1, j + 1)) || (question_may_be_empty && at(i + 1, j));
      else
        m = more && Upper437(p[i]) == Upper437(n[j]) && at(i + 1, j + 1);
      at(i, j) = m ? 1 : 0;
    }
  }
  return at(0, 0) != 0;
}

}  // namespace

DriveMap DriveMapFromEnvironment() {
  return [](char drive) -> std::string {
    std::string var = "TALMO_DRIVE_";
    var += drive;
    const char* value = std::getenv(var.c_str());
    if (value != nullptr && *value != '\0') return value;
    return ".";
  };
}

std::string HostPathFor(std::string_view dos_name, const DriveMap& drives) {
  // The drive's directory is the host's already; the rest is the program's.
  std::string rest = HostFormOf(dos_name);
  for (char& c : rest)
    if (c == '\\') c = '/';
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    std::string root = drives(UpperAscii(rest[0]));
    rest.erase(0, 2);
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    if (rest.empty()) return root;
    if (!root.empty() && root.back() != '/') root += '/';
    return root + rest;
  }
  return rest;
}

std::string MatchExistingCase(const std::string& host_path) {
  DirectoryListings listings;
  return MatchExistingCase(host_path, listings);
}

std::string MatchExistingCase(const std::string& host_path, DirectoryListings& listings, bool known_missing) {
  if (host_path.empty() || (!known_missing && Exists(host_path))) return host_path;
  // A new file in an existing directory, the common case: when the
  // directory exists as given, so does every component before it, and only
  // the last one can exist in another case. One look at the directory
  // instead of one per component.
  const std::size_t last_slash = host_path.find_last_of('/');
  if (last_slash != std::string::npos && last_slash > 0 &&
      host_path.find("//") == std::string::npos) {  // "a//b" comes out as "a/b" below
    const std::string parent = host_path.substr(0, last_slash + 1);
    const std::string part = host_path.substr(last_slash + 1);
    if (!part.empty() && part != "." && part != "..") {
      if (std::optional<std::string> other = listings.FindInOtherCase(parent, part))
        return parent + (other->empty() ? part : *other);
    }
  }
  std::string result;
  std::size_t pos = 0;
  if (host_path.front() == '/') {
    result = "/";
    pos = 1;
  }
  while (pos <= host_path.size()) {
    std::size_t slash = host_path.find('/', pos);
    if (slash == std::string::npos) slash = host_path.size();
    std::string part = host_path.substr(pos, slash - pos);
    if (!part.empty()) {
      std::string candidate = result + part;
      if (part != "." && part != ".." && !Exists(candidate)) {
        std::string other = listings.FindInOtherCase(result, part).value_or("");
        if (!other.empty()) candidate = result + other;
      }
      result = candidate;
      if (slash < host_path.size()) result += '/';
    }
    pos = slash + 1;
  }
  return result;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*" || pattern == "*") return true;
  if (MatchFrom(pattern, name)) return true;
  bool no_extension = name.find('.') == std::string_view::npos;
  // "NAME.*" matches "NAME" as well, and "*." the names without an
  // extension, as on DOS.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && no_extension)
    return MatchFrom(pattern.substr(0, pattern.size() - 2), name);
  if (pattern.size() >= 2 && pattern.back() == '.' && no_extension)
    return MatchFrom(pattern.substr(0, pattern.size() - 1), name);
  return false;
}

}  // namespace talmo
