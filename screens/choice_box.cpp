#include "screens/choice_box.h"

#include <ostream>

namespace talmo {

ChoiceBox::ChoiceBox(CellScreen& screen, KeySource& keys, const Palette& palette, std::ostream* notes)
    : screen_(screen), keys_(keys), palette_(palette), notes_(notes) {}

void ChoiceBox::Ask(std::string_view prompt, int count, int& choice) {
  (void)screen_;
  (void)palette_;
  if (!keys_.Interactive()) {
    if (notes_ != nullptr && choice >= 1 && choice <= count) {
      std::string_view question = prompt;
      while (!question.empty() && question.front() == ' ') question.remove_prefix(1);
      while (!question.empty() && question.back() == ' ') question.remove_suffix(1);
      *notes_ << question << (question.empty() ? "" : " ") << "-> "
              << labels[static_cast<std::size_t>(choice - 1)] << '\n';
    }
    return;
  }
  // The interactive box comes with the screens; until then every question
  // takes its default answer.
}

}  // namespace talmo
