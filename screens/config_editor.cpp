#include "screens/config_editor.h"

#include <array>
#include <memory>
#include <span>

#include "config/config_file.h"
#include "config/field_tables.h"
#include "platform/program_exit.h"
#include "screens/io_failure_box.h"
#include "ui/form.h"
#include "ui/line_prompt.h"
#include "ui/message_box.h"
#include "ui/number_field.h"
#include "ui/text_field.h"
#include "ui/yes_no_field.h"

namespace talmo {

namespace {

constexpr Rect kEditorInterior{3, 11, 22, 71};
constexpr int kEditorRows = 51;
constexpr Rect kPromptInterior{12, 5, 12, 75};
constexpr std::size_t kConfigPathLength = 90;

constexpr int kWantColumn = 30;
constexpr int kWidthColumn = 42;
constexpr int kGapColumn = 54;

// What a key that ends the editor's form asks for.
enum class EditorCommand {
  kDone,  // F4, Esc, and at once without a terminal
  kSave,  // F2
  kLoad,  // F3
};

EditorCommand EditorCommandOf(std::uint16_t key) {
  return key == kKeyF2 ? EditorCommand::kSave : key == kKeyF3 ? EditorCommand::kLoad : EditorCommand::kDone;
}

// The delimiters may hold anything, CR and LF included; this says how to
// type them.
constexpr std::string_view kLiteralHelp = "Ctrl-V then a key types that key's code (Ctrl-V Enter = CR)";

void AddColumnTitles(Form& form, int row) {
  form.AddText(row, 4, "Field Name");
  form.AddText(row, 26, "Want Field");
  form.AddText(row, 38, "Field Width");
  form.AddText(row, 51, "Field Gap");
}

// One row per field: its prompt from the field table, then wanted, width
// and gap.
template <std::size_t N>
void AddFieldRows(Form& form, int first_row, std::span<const FieldInfo> table, std::array<bool, N>& wanted,
                  std::array<FieldLayout, N>& layout) {
  for (std::size_t i = 0; i < N; ++i) {
    int row = first_row + static_cast<int>(i);
    form.AddText(row, 3, std::string(table[i].prompt));
    form.AddField(std::make_unique<YesNoField>(row, kWantColumn, wanted[i]));
    form.AddField(std::make_unique<NumberField>(row, kWidthColumn, NumberField::Options{3, 1, 255}, layout[i].Width));
    form.AddField(std::make_unique<NumberField>(row, kGapColumn, NumberField::Options{3, 0, 255}, layout[i].Gap));
  }
}

void BuildEditor(Form& form, Settings& settings) {
  form.SetHeader(" TALMO(tm) version 2.0 Edit Configuration ");
  form.SetFooter(" F2 - Save Config, F3 - Load Config, F4 - Done ");
  form.EndOn(kKeyF4);
  form.EndOn(kKeyF2);
  form.EndOn(kKeyF3);

  form.AddText(2, 23, "General Options :");
  form.AddText(4, 3, "Do you want Headers? :");
  form.AddField(std::make_unique<YesNoField>(4, 26, settings.WantHeaders));
  form.AddText(5, 3, "Create a duplicate record for spouses? :");
  form.AddField(std::make_unique<YesNoField>(5, 44, settings.DuplicateSpouses));
  TextField::Options delimiter{20, kDelimiterCapacity, false};
  form.AddText(6, 3, "Field Delimiter :");
  form.AddField(std::make_unique<TextField>(6, 21, delimiter, settings.FieldDelimiter));
  form.AddText(7, 3, "Record Delimiter :");
  form.AddField(std::make_unique<TextField>(7, 22, delimiter, settings.RecordDelimiter));
  form.AddText(8, 3, std::string(kLiteralHelp));

  form.AddText(9, 25, "IGI Options :");
  AddColumnTitles(form, 11);
  AddFieldRows(form, 12, IgiFieldTable(), settings.IgiWanted, settings.IgiLayout);
  form.AddText(34, 26, "SSD Options :");
  AddColumnTitles(form, 36);
  AddFieldRows(form, 37, SsdiFieldTable(), settings.SsdiWanted, settings.SsdiLayout);
}

bool AskConfigPath(CellScreen& screen, KeySource& keys, const Palette& palette, std::string_view header,
                   std::string& config_path) {
  return AskLine(screen, keys, palette, {kPromptInterior, header, kConfigPathLength}, config_path);
}

}  // namespace

void SaveConfigurationPrompt(CellScreen& screen, KeySource& keys, const Palette& palette, FileSystem& fs,
                             const Settings& settings, std::string& config_path, std::ostream* notes) {
  if (!AskConfigPath(screen, keys, palette, " Save Configuration ", config_path)) return;
  try {
    SaveConfiguration(fs, config_path, settings);
  } catch (const ProgramExit& failure) {
    ShowIoFailure(screen, keys, palette, failure, notes);
  }
}

bool LoadConfigurationPrompt(CellScreen& screen, KeySource& keys, const Palette& palette, FileSystem& fs,
                             Settings& settings, std::string& config_path, std::ostream* notes) {
  if (!AskConfigPath(screen, keys, palette, " Load Configuration ", config_path)) return true;
  // Loaded aside, so that a file that fails half-way changes nothing.
  Settings loaded = settings;
  try {
    if (!LoadConfiguration(fs, config_path, loaded)) {
      // Asked for by name, a foreign file is said to be one; the form stays.
      const std::string line = config_path + " is not a TALMO configuration file";
      ShowMessageLines(screen, keys, palette, " Load Configuration ", std::span(&line, 1));
      return false;
    }
  } catch (const ProgramExit& failure) {
    ShowIoFailure(screen, keys, palette, failure, notes);
    return false;
  }
  settings = loaded;
  return true;
}

void EditConfiguration(CellScreen& screen, KeySource& keys, const Palette& palette, FileSystem& fs, Settings& settings,
                       std::string& config_path, std::ostream* notes) {
  for (;;) {
    Form form(screen, keys, palette, kEditorInterior, FrameStyle::kDoubleHorizontal, kEditorRows);
    BuildEditor(form, settings);
    // A load builds the form again from what was loaded; a failed one
    // leaves the form, and the cursor, as they were.
    bool reload = false;
    while (!reload) {
      switch (EditorCommandOf(form.Run())) {
        case EditorCommand::kDone: return;
        case EditorCommand::kSave:
          SaveConfigurationPrompt(screen, keys, palette, fs, settings, config_path, notes);
          break;
        case EditorCommand::kLoad:
          reload = LoadConfigurationPrompt(screen, keys, palette, fs, settings, config_path, notes);
          break;
      }
    }
  }
}

}  // namespace talmo
