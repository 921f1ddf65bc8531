#pragma once

#include <optional>
#include <string>

#include "conversion/index_kind.h"
#include "text/character_set.h"

// Telling an input file's kind and character set from its header.
namespace talmo {

class InputChannel;

struct ExtractHeader {
  IndexKind kind = IndexKind::Unknown;
  CharacterSet characters = CharacterSet::kUndeclared;
  // The CHAR line's value when it names no set known (characters are then
  // undeclared); empty when it does or there is none.
  std::string unknown_characters;
  // The file is UTF-16, read as its UTF-8 copy: `characters` is UTF-8,
  // whatever set its CHAR line or the run names.
  bool from_utf16 = false;
};

// What the header of a freshly opened input says: the kind its SOUR line
// names (Unknown when the first line is no header or no SOUR line names a
// known source, "IGI" or "SSDF", exactly) and the set its first "1 CHAR"
// line names (CharacterSetNamed; undeclared without one or with a name not
// known), or UTF-8 for a UTF-16 file, which the input reads as UTF-8
// whatever that line says (InputChannel::FromUtf16). The lines are read
// without being counted, up to the first level-0 line after the header.
ExtractHeader ReadExtractHeader(InputChannel& input);

// The set an input's values are read in: the run's (E=) when it names one,
// else the header's; a UTF-16 file's bytes are made UTF-8, whatever E= says.
inline CharacterSet CharacterSetToRead(const ExtractHeader& header, std::optional<CharacterSet> run_set) {
  return header.from_utf16 ? header.characters : run_set.value_or(header.characters);
}

}  // namespace talmo
