#include "screens/main_screen.h"

#include <memory>
#include <optional>

#include "ui/directory_list.h"
#include "ui/first_letter_search.h"
#include "ui/form.h"
#include "ui/pick_field.h"
#include "ui/pick_list.h"
#include "ui/text_field.h"

namespace talmo {

namespace {

constexpr Rect kFormInterior{2, 2, 24, 79};
// A row per output type (kOutputTypeCount), wide enough for the longest text.
constexpr Rect kOutputTypeInterior{11, 26, 18, 54};
constexpr std::size_t kEntryLength = 89;

constexpr int kInputField = 1;

// The list text shown for an output type; a damaged configuration's
// number outside the list shows as a blank field.
std::string OutputTypeText(int output_type) { return std::string(OutputTypeListText(output_type)); }

// The number whose list text is `text`, if any.
std::optional<std::uint16_t> OutputTypeOf(const std::string& text) {
  for (int type = 1; type <= kOutputTypeCount; ++type)
    if (text == OutputTypeListText(type)) return static_cast<std::uint16_t>(type);
  return std::nullopt;
}

// The output-type list, opened on the entry the field shows: Enter, a click
// or a first letter picks an entry into `text`; Esc leaves it as it was.
bool PickOutputType(CellScreen& screen, KeySource& keys, const Palette& palette, std::string& text) {
  auto item = [](int index) { return OutputTypeText(index + 1); };
  PickList list(screen, palette, kOutputTypeInterior, kOutputTypeCount, item);
  if (std::optional<std::uint16_t> shown = OutputTypeOf(text)) list.SetHighlight(*shown - 1);
  list.SetLetterHook([&item](std::uint8_t ch, int highlighted) -> std::optional<LetterAnswer> {
    std::optional<int> found = FindByFirstLetter(kOutputTypeCount, item, ch, highlighted);
    if (!found) return std::nullopt;
    return LetterAnswer{*found, true};
  });
  PickResult picked = list.Run(keys);
  list.Erase();
  if (picked.closed_by == PickClose::kEscape || picked.index < 0) return false;
  text = item(picked.index);
  return true;
}

// Enter on an input mask that is not an existing file lets the user choose
// one from a directory list. Leaving the list without a choice gives the
// field back exactly as it was typed ("A:\O6\", not "A:\O6\*").
void ChooseInputFile(DirectoryList& list, FileSystem& files, std::string& mask) {
  if (files.IsPlainFile(mask)) return;
  const std::string typed = mask;
  if (!mask.empty() && mask.back() == '\\') {
    mask += '*';
    if (mask.size() > kMaskCapacity) mask.resize(kMaskCapacity);
  }
  std::string list_mask = ListMask(mask);
  list.SetHeader(" " + list_mask + " ");
  std::string chosen;
  if (list.Choose(list_mask, chosen) && !chosen.empty()) {
    if (chosen.size() > kMaskCapacity) chosen.resize(kMaskCapacity);
    mask = std::move(chosen);
  } else {
    mask = typed;
  }
}

}  // namespace

std::string ListMask(const std::string& mask) {
  std::size_t component = mask.find_last_of("\\/:");
  component = component == std::string::npos ? 0 : component + 1;
  if (mask.find('.', component) != std::string::npos) return mask;
  return mask + ".GED";
}

MainCommand MainScreen(CellScreen& screen, KeySource& keys, const Palette& palette, FileSystem& files,
                       Settings& settings) {
  DirectoryList directory_list(screen, keys, palette, files);
  std::string output_type_text = OutputTypeText(settings.OutputType);

  Form form(screen, keys, palette, kFormInterior, FrameStyle::kDoubleHorizontal,
            kFormInterior.bottom - kFormInterior.top + 1);
  form.SetHeader(" TALMO(tm) version 2.0 ");
  form.SetFooter(" F4 - GO, F5 - Edit Config ");
  form.EndOn(kKeyF4);
  form.EndOn(kKeyF5);

  form.AddText(3, 2, "Input File(s) :");
  form.AddField(std::make_unique<TextField>(3, 18, TextField::Options{60, kEntryLength, true}, settings.InputMask));
  form.AddText(20, 2, "Output Type :");
  form.AddField(std::make_unique<PickField>(
      20, 16, 40, output_type_text, [&](std::string& text) { return PickOutputType(screen, keys, palette, text); }));
  form.AddText(22, 2, "Output Path :");
  form.AddField(std::make_unique<TextField>(22, 16, TextField::Options{62, kEntryLength, true}, settings.OutputPath));

  form.SetExitHook([&](int field, std::uint16_t key) {
    if (field == kInputField && key == kKeyEnter) ChooseInputFile(directory_list, files, settings.InputMask);
  });

  const std::uint16_t key = form.Run();
  form.Hide();

  if (std::optional<std::uint16_t> type = OutputTypeOf(output_type_text)) settings.OutputType = *type;
  return key == kKeyF4 ? MainCommand::kGo : key == kKeyF5 ? MainCommand::kEditConfig : MainCommand::kQuit;
}

}  // namespace talmo
