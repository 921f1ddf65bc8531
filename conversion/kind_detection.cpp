#include "conversion/kind_detection.h"

#include "input/input_channel.h"
#include "input/line_grammar.h"
#include "text/text_services.h"

namespace talmo {

namespace {

// The kind and set the header's lines name.
ExtractHeader ReadDeclaredHeader(InputChannel& input) {
  ExtractHeader header;
  IndexLine line = SplitLine(input.QuietLine());
  if (RecordLetter(line.Rest) != 'H') return header;
  bool characters_named = false;
  do {
    line = SplitLine(input.QuietLine());
    const std::string_view tag = TagOf(line.Rest);
    if (tag == "SOUR") {
      std::string_view source = ValueOf(line.Rest);
      if (source == "IGI") header.kind = IndexKind::IGI;
      if (source == "SSDF") header.kind = IndexKind::SSDI;
    } else if (tag == "CHAR" && line.Level == 1 && !characters_named) {
      const std::string_view name = TrimBlanks(ValueOf(line.Rest));
      if (const std::optional<CharacterSet> set = CharacterSetNamed(name))
        header.characters = *set;
      else if (!name.empty())
        header.unknown_characters = name;
      characters_named = true;
    }
  } while (line.Level != 0);
  return header;
}

}  // namespace

ExtractHeader ReadExtractHeader(InputChannel& input) {
  ExtractHeader header = ReadDeclaredHeader(input);
  // A UTF-16 file is read as its UTF-8 copy, whatever its CHAR line says.
  header.from_utf16 = input.FromUtf16();
  if (header.from_utf16) header.characters = CharacterSet::kUtf8;
  return header;
}

}  // namespace talmo
