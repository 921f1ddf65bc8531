#include "screens/choice_box.h"

#include <algorithm>
#include <ostream>

#include "ui/first_letter_search.h"
#include "ui/pick_list.h"

namespace talmo {

ChoiceBox::ChoiceBox(CellScreen& screen, KeySource& keys, const Palette& palette, std::ostream* notes)
    : screen_(screen), keys_(keys), palette_(palette), notes_(notes) {}

void ChoiceBox::Ask(std::string_view prompt, int count, int& choice) {
  if (!keys_.Interactive()) {
    if (notes_ != nullptr && choice >= 1 && choice <= count) {
      std::string_view question = prompt;
      while (!question.empty() && question.front() == ' ') question.remove_prefix(1);
      while (!question.empty() && question.back() == ' ') question.remove_suffix(1);
      *notes_ << question << (question.empty() ? "" : " ") << "-> " << labels_[static_cast<std::size_t>(choice - 1)]
              << '\n';
    }
    return;
  }
  if (count < 1 || count > static_cast<int>(labels_.size())) return;

  std::size_t widest = prompt.size();
  for (int i = 0; i < count; ++i) widest = std::max(widest, labels_[static_cast<std::size_t>(i)].size());
  int width = static_cast<int>(widest);
  // W + 1 columns and n + 1 rows, around the middle of the screen.
  Rect interior{12 - count / 2, 40 - width / 2, 12 - count / 2 + count, 40 - width / 2 + width};
  // A box whose frame would leave the screen is not shown; the caller goes
  // on with its default.
  if (interior.left - 1 < 1 || interior.right + 1 > CellScreen::kColumns) return;

  auto label = [this](int index) { return labels_[static_cast<std::size_t>(index)]; };
  PickList list(screen_, palette_, interior, count, label, width);
  list.Window().SetHeader(prompt);
  if (choice >= 1 && choice <= count) list.SetHighlight(choice - 1);
  list.SetLetterHook([&](std::uint8_t ch, int highlighted) -> std::optional<LetterAnswer> {
    std::optional<int> found = FindByFirstLetter(count, label, ch, highlighted);
    if (!found) return std::nullopt;
    return LetterAnswer{*found, true};
  });
  PickResult picked = list.Run(keys_);
  list.Erase();
  choice = picked.index + 1;
}

}  // namespace talmo
