#include "platform/dos_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>

namespace talmo {

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` ignoring ASCII case, or empty.
std::string FindInOtherCase(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return {};
  std::string found;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

bool MatchFrom(std::string_view p, std::string_view n) {
  std::size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (pi < p.size() && (p[pi] == '?' || UpperAscii(p[pi]) == UpperAscii(n[ni]))) {
      ++pi;
      ++ni;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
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
  std::string rest(dos_name);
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
  if (host_path.empty() || Exists(host_path)) return host_path;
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
        std::string other = FindInOtherCase(result, part);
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
  // "NAME.*" matches "NAME" as well, as on DOS.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return MatchFrom(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

}  // namespace talmo
