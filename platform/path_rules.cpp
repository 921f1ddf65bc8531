#include "platform/path_rules.h"

namespace talmo {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::size_t LastDelimiter(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (path[i - 1] == ':' || IsSeparator(path[i - 1])) return i - 1;
  return std::string_view::npos;
}

}  // namespace

std::string DirectoryPart(std::string_view path) {
  std::size_t last = LastDelimiter(path);
  if (last == std::string_view::npos) return {};
  if (last == 0) return std::string(path.substr(0, 1));
  if (IsSeparator(path[last]) && path[last - 1] != ':') return std::string(path.substr(0, last));
  return std::string(path.substr(0, last + 1));
}

std::string WithSeparator(std::string_view directory) {
  std::string out(directory);
  if (out.empty() || out.back() == ':' || IsSeparator(out.back())) return out;
  char separator = '\\';
  for (char c : out)
    if (IsSeparator(c)) {
      separator = c;
      break;
    }
  out += separator;
  return out;
}

std::string FileNamePart(std::string_view path) {
  std::size_t last = LastDelimiter(path);
  std::string_view name = last == std::string_view::npos ? path : path.substr(last + 1);
  return std::string(name.substr(0, 64));
}

std::string ReplaceExtension(std::string_view file_name, std::string_view extension) {
  if (file_name.empty()) return {};
  std::size_t dot = file_name.find_last_of('.');
  std::string out;
  if (dot != std::string_view::npos && file_name.find_first_of("\\/", dot) == std::string_view::npos)
    out = std::string(file_name.substr(0, dot + 1));
  else
    out = std::string(file_name) + ".";
  out += extension;
  return out;
}

}  // namespace talmo
