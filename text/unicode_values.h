#pragma once

#include <string>
#include <string_view>

#include "text/character_set.h"

// Values for the Unicode outputs: each value of an extract decoded from its
// character set into UTF-8, composed (NFC) and trimmed of blanks at both
// ends. A sequence that is invalid in its set becomes U+FFFD.
namespace talmo {

class UnicodeValues {
 public:
  explicit UnicodeValues(CharacterSet set) : set_(set) {}

  CharacterSet Set() const { return set_; }

  // `raw` decoded. The view stays valid until the next call.
  std::string_view Decode(std::string_view raw);

 private:
  CharacterSet set_;
  std::string decoded_;
};

}  // namespace talmo
