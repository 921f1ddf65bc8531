#pragma once

#include <string_view>

// The character set an extract declares in the CHAR line of its header
// record. The classic formats pass text on as bytes; the Unicode outputs
// decode every value from this set.
namespace talmo {

enum class CharacterSet {
  // ASCII, a name not listed, or no CHAR line: a value is taken as UTF-8
  // when it is valid UTF-8, else as code page 437 (the program's own).
  kUndeclared,
  kAnsel,         // ANSI Z39.47 with the GEDCOM additions
  kUtf8,
  kCodePage437,
  kWindows1252,
  kMacRoman,
};

// The set a CHAR line's value names, compared without regard to case or
// to blanks at either end.
CharacterSet CharacterSetNamed(std::string_view value);

}  // namespace talmo
