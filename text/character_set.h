#pragma once

#include <optional>
#include <string>
#include <string_view>

// The character set an extract declares in the CHAR line of its header
// record, or the one "E=" names for a run. The classic formats pass text on
// as bytes; the Unicode outputs decode every value from this set.
namespace talmo {

enum class CharacterSet {
  // ASCII, a name not known, or no CHAR line: a value is taken as UTF-8
  // when it is valid UTF-8, else as code page 437 (the program's own).
  kUndeclared,
  kAnsel,  // ANSI Z39.47 with the GEDCOM additions
  // UTF-8; also the UTF-16 names, whose files the input reads as UTF-8.
  kUtf8,
  kCodePage437,
  kWindows1252,  // also ISO 8859-1, of which it is a superset
  kMacRoman,     // Apple's mapping
  kLatin9,       // ISO 8859-15
};

// The set a name names, compared without regard to case, blanks, hyphens
// and underscores ("iso_8859 1" is ISO-8859-1); none for a name not known.
// The ASCII names give kUndeclared.
std::optional<CharacterSet> CharacterSetNamed(std::string_view name);

// Every name known, one spelling of each, separated by ", ", for a
// message that gives the choices.
std::string KnownCharacterSetNames();

// How many bytes of `cut`, a text cut short after its last byte, are whole
// characters of `set`: all of them but a last UTF-8 sequence that lacks
// bytes, in UTF-8, and in undeclared text that is UTF-8 before it. Every byte of a single-byte set is a
// whole character; an ANSEL mark without its letter is the decoder's to
// drop.
std::size_t WholeCharacterBytes(std::string_view cut, CharacterSet set);

}  // namespace talmo
