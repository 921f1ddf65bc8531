#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The search a typed letter starts in a short list of answers: from the
// highlighted entry itself downwards, wrapping from the last entry to the
// first, for the first entry whose text, with leading blanks removed,
// begins with the letter. Letters compare in upper case (code page 437).
namespace talmo {

// `text(i)` is entry i, 0 to count - 1; `from` is the highlighted entry.
std::optional<int> FindByFirstLetter(int count, const std::function<std::string(int)>& text, std::uint8_t ch, int from);

}  // namespace talmo
