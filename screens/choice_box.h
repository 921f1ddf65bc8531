#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

#include "platform/cell_screen.h"
#include "platform/key_source.h"
#include "ui/palette.h"

// Every question with a fixed set of answers: a small box in the middle of
// the screen with the question as its header and two or three answers. The
// caller sets the labels, passes the prompt, the number of answers and the
// default, and gets back the answer that was highlighted when the box
// closed.
namespace talmo {

class ChoiceBox {
 public:
  ChoiceBox(CellScreen& screen, KeySource& keys, const Palette& palette, std::ostream* notes);

  // ChoiceLabel 1 to 3, for the questions asked after.
  void SetLabels(std::array<std::string, 3> labels) { labels_ = std::move(labels); }

  // `choice` is the default on entry (out of 1..count: the first answer is
  // highlighted) and the chosen answer on return. With no terminal nobody
  // can answer: the box is not shown, `choice` keeps its default, and the
  // question and its default answer are noted for the log.
  void Ask(std::string_view prompt, int count, int& choice);

 private:
  CellScreen& screen_;
  KeySource& keys_;
  const Palette& palette_;
  std::ostream* notes_;
  std::array<std::string, 3> labels_;  // ChoiceLabel
};

}  // namespace talmo
