#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/cell_screen.h"
#include "platform/key_source.h"
#include "ui/palette.h"
#include "ui/window.h"

// A framed one-line window with a header and a line editor filling its
// interior, for asking for a name. Enter takes the edited text into `text`;
// Esc leaves `text` as it was. Any characters may be entered (control
// characters through Ctrl-V), at most `max_length`.
namespace talmo {

struct LinePrompt {
  Rect interior;  // one row
  std::string_view header;
  std::size_t max_length = 255;
};

// False when the prompt was left with Esc (and without a terminal, where
// nobody can answer).
bool AskLine(CellScreen& screen, KeySource& keys, const Palette& palette, const LinePrompt& prompt, std::string& text);

}  // namespace talmo
