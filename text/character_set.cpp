#include "text/character_set.h"

#include <array>

#include "platform/utf8.h"

namespace talmo {
namespace {

struct NamedSet {
  std::string_view name;  // as the list of choices shows it
  CharacterSet set;
};

// One spelling of each name: the others differ only in case, blanks,
// hyphens and underscores.
constexpr std::array kNames{
    NamedSet{"ANSEL", CharacterSet::kAnsel},
    NamedSet{"UTF-8", CharacterSet::kUtf8},
    NamedSet{"UNICODE", CharacterSet::kUtf8},
    NamedSet{"UTF-16", CharacterSet::kUtf8},
    NamedSet{"IBM PC", CharacterSet::kCodePage437},
    NamedSet{"IBM DOS", CharacterSet::kCodePage437},
    NamedSet{"MSDOS", CharacterSet::kCodePage437},
    NamedSet{"CP437", CharacterSet::kCodePage437},
    NamedSet{"ANSI", CharacterSet::kWindows1252},
    NamedSet{"WINDOWS", CharacterSet::kWindows1252},
    NamedSet{"IBM WINDOWS", CharacterSet::kWindows1252},
    NamedSet{"WINDOWS-1252", CharacterSet::kWindows1252},
    NamedSet{"CP1252", CharacterSet::kWindows1252},
    NamedSet{"ISO-8859-1", CharacterSet::kWindows1252},
    NamedSet{"LATIN-1", CharacterSet::kWindows1252},
    NamedSet{"ISO-8859-15", CharacterSet::kLatin9},
    NamedSet{"LATIN-9", CharacterSet::kLatin9},
    NamedSet{"MAC", CharacterSet::kMacRoman},
    NamedSet{"MAC ROMAN", CharacterSet::kMacRoman},
    NamedSet{"MACINTOSH", CharacterSet::kMacRoman},
    NamedSet{"ASCII", CharacterSet::kUndeclared},
    NamedSet{"ANSI X3.4", CharacterSet::kUndeclared},
};

bool Ignored(char c) { return c == ' ' || c == '-' || c == '_'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The two names the same but for case, blanks, hyphens and underscores.
bool SameName(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  for (;;) {
    while (i < a.size() && Ignored(a[i])) ++i;
    while (j < b.size() && Ignored(b[j])) ++j;
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (Upper(a[i++]) != Upper(b[j++])) return false;
  }
}

}  // namespace

std::optional<CharacterSet> CharacterSetNamed(std::string_view name) {
  for (const NamedSet& named : kNames) {
    if (SameName(name, named.name)) return named.set;
  }
  return std::nullopt;
}

std::string KnownCharacterSetNames() {
  std::string names;
  for (const NamedSet& named : kNames) {
    if (!names.empty()) names += ", ";
    names += named.name;
  }
  return names;
}

std::size_t WholeCharacterBytes(std::string_view cut, CharacterSet set) {
  if (set != CharacterSet::kUtf8 && set != CharacterSet::kUndeclared) return cut.size();
  // The lead byte of the last sequence, at most three continuation bytes
  // back; the cut lacks bytes of it when it needs more than follow it.
  const auto byte = [&cut](std::size_t i) { return static_cast<unsigned char>(cut[i]); };
  std::size_t lead = cut.size();
  while (lead > 0 && cut.size() - lead < 3 && (byte(lead - 1) & 0xC0) == 0x80) --lead;
  if (lead == 0) return cut.size();
  --lead;
  const unsigned first = byte(lead);
  const std::size_t needs = first >= 0xF0 && first <= 0xF4   ? 4
                            : first >= 0xE0 && first <= 0xEF ? 3
                            : first >= 0xC2 && first <= 0xDF ? 2
                                                             : 0;
  if (needs <= cut.size() - lead) return cut.size();
  // Undeclared text is code page 437 unless it is UTF-8: only then was
  // the last character cut short.
  if (set == CharacterSet::kUndeclared && !IsValidUtf8(cut.substr(0, lead))) return cut.size();
  return lead;
}

}  // namespace talmo
