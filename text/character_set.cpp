#include "text/character_set.h"

#include <array>
#include <cctype>

#include "text/text_services.h"

namespace talmo {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

struct NamedSet {
  std::string_view name;
  CharacterSet set;
};

constexpr std::array kNames{
    NamedSet{"ANSEL", CharacterSet::kAnsel},
    NamedSet{"UTF-8", CharacterSet::kUtf8},
    NamedSet{"UTF8", CharacterSet::kUtf8},
    NamedSet{"IBM PC", CharacterSet::kCodePage437},
    NamedSet{"IBMPC", CharacterSet::kCodePage437},
    NamedSet{"IBM DOS", CharacterSet::kCodePage437},
    NamedSet{"MSDOS", CharacterSet::kCodePage437},
    NamedSet{"CP437", CharacterSet::kCodePage437},
    NamedSet{"ANSI", CharacterSet::kWindows1252},
    NamedSet{"WINDOWS", CharacterSet::kWindows1252},
    NamedSet{"IBM WINDOWS", CharacterSet::kWindows1252},
    NamedSet{"CP1252", CharacterSet::kWindows1252},
    NamedSet{"ISO-8859-1", CharacterSet::kWindows1252},
    NamedSet{"LATIN1", CharacterSet::kWindows1252},
    NamedSet{"MACINTOSH", CharacterSet::kMacRoman},
};

}  // namespace

CharacterSet CharacterSetNamed(std::string_view value) {
  value = TrimBlanks(value);
  for (const NamedSet& named : kNames) {
    if (SameIgnoringCase(value, named.name)) return named.set;
  }
  return CharacterSet::kUndeclared;
}

}  // namespace talmo
