#include "control/driver.h"

#include <ostream>
#include <unordered_set>

#include "config/config_file.h"
#include "control/usage.h"
#include "igi/igi_converter.h"
#include "input/channels.h"
#include "input/line_grammar.h"
#include "input/path_rules.h"
#include "input/progress_display.h"
#include "input/text_services.h"
#include "screens/choice_box.h"
#include "screens/progress_window.h"
#include "ssdi/ssdi_converter.h"
#include "writers/writer_factory.h"

namespace talmo {

namespace {

// The stop is asked after every line, so only a file nobody can stop is
// converted on several threads.
bool InParallel(const StopCheck& stop, const ParallelPlan& plan) { return !stop.can_stop && plan.threads > 0; }

void PutCentred(CellScreen& screen, int row, std::string_view text) {
  screen.PutChars(row, 40 - static_cast<int>(text.size() / 2), text);
}

}  // namespace

Driver::Driver(Host host) : host_(host) {}

int Driver::Run(std::span<const std::string> parameters) {
  const std::string default_config = DefaultConfigPath(host_.fs);
  command_line_ = ParseCommandLine(parameters, default_config);
  if (command_line_.show_usage || command_line_.show_version) {
    // Asked before anything is loaded or created.
    if (host_.out != nullptr)
      *host_.out << (command_line_.show_usage ? UsageText(command_line_.config_path) : VersionText());
    return 0;
  }
  // An installed program's configuration directory is made when first used;
  // where it cannot be, saving the file there names it.
  if (const std::string directory = DirectoryPart(default_config);
      command_line_.config_path == default_config && !directory.empty())
    host_.fs.CreateDirectories(directory);
  palette_.monochrome = command_line_.screen_choice == ScreenChoice::kMonochrome;
  LoadOrCreateConfiguration(host_.fs, command_line_.config_path, settings_);
  if (command_line_.batch_mode) {
    ConvertFiles();
  } else {
    if (!host_.keys.Interactive()) {
      if (host_.notes != nullptr)
        *host_.notes << (host_.terminal ? "TALMO's screens are not available in this build; /GO converts in batch mode.\n"
                                        : "TALMO's screens need a terminal; /GO converts in batch mode without one.\n");
      return 1;
    }
    Interactive();
  }
  host_.screen.Clear();
  return 0;
}

void Driver::Interactive() {
  // The screens arrive with their own change; until then the interactive
  // run ends as a quit from the main screen with its default answer would.
}

void Driver::ConvertFiles() {
  // The matches are taken once, before anything is written, so that files
  // created by the pass are never converted themselves.
  std::vector<DirEntry> entries = host_.fs.Search(settings_.InputMask);
  const std::string input_directory = WithSeparator(DirectoryPart(settings_.InputMask));
  const std::string output_directory = WithSeparator(DirectoryPart(settings_.OutputPath));
  std::unordered_set<std::string> inputs;
  for (const DirEntry& entry : entries) {
    if (!entry.plain_file) continue;
    std::string identity = host_.fs.FileIdentity(input_directory + entry.name);
    if (!identity.empty()) inputs.insert(identity);
  }
  for (const DirEntry& entry : entries) {
    // ".", "..", subdirectories and devices are not input files.
    if (!entry.plain_file) continue;
    if (IsValidOutputType(settings_.OutputType)) output_extension_ = OutputExtension(settings_.OutputType);
    std::string input_name = input_directory + entry.name;
    std::string output_name = output_directory + ReplaceExtension(FileNamePart(input_name), output_extension_);
    // Never write over an input file, this one or another of the pass.
    std::string output_identity = host_.fs.FileIdentity(output_name);
    if (!output_identity.empty() && inputs.contains(output_identity)) {
      if (host_.notes != nullptr)
        *host_.notes << FileNamePart(input_name) << " skipped: its output " << output_name
                     << " is an input file\n";
      continue;
    }
    ConvertOneFile(input_name, output_name);
  }
}

void Driver::ConvertOneFile(const std::string& input_name, const std::string& output_name) {
  ProgressWindow window(host_.screen, palette_);
  window.Show();
  Channels channels(host_.fs);
  channels.Open(input_name, output_name);
  IndexKind kind = DetectIndexKind(channels.input);
  channels.Close();
  if (kind == IndexKind::Unknown) kind = AskIndexKind(input_name);
  channels.Open(input_name, output_name);
  record_count_ = 0;

  ProgressDisplay progress(host_.screen);
  progress.bar.Start(channels.input.InputSize());
  channels.input.SetDisplay(&progress);
  ChoiceBox box(host_.screen, host_.keys, palette_, host_.notes);
  StopPrompt stop(host_.keys, box);
  WriterContext writers{channels.output, settings_, record_count_, host_.clock, host_.notes};
  std::string file_name = FileNamePart(input_name);
  const ParallelPlan plan = host_.parallel != nullptr ? *host_.parallel : BatchPlan(channels.input.InputSize());
  if (kind == IndexKind::IGI) {
    PutCentred(host_.screen, 8, "Processing " + file_name + " (IGI)");
    PutCentred(host_.screen, 9, "to " + output_name);
    auto writer = MakeIgiWriter(writers);
    if (InParallel(stop, plan) && writer->TakesMade()) {
      channels.input.SetDisplay(nullptr);
      ConvertIgiInParallel(channels.input, writers, progress, *writer, record_count_, plan);
    } else {
      IgiConverter(channels.input, settings_, progress, stop, *writer, record_count_).Convert();
    }
  } else if (kind == IndexKind::SSDI) {
    PutCentred(host_.screen, 8, "Processing " + file_name + " (SSID)");
    PutCentred(host_.screen, 9, "to " + output_name);
    auto writer = MakeSsdiWriter(writers);
    if (InParallel(stop, plan) && writer->TakesMade()) {
      channels.input.SetDisplay(nullptr);
      ConvertSsdiInParallel(channels.input, writers, progress, *writer, record_count_, plan);
    } else {
      SsdiConverter(channels.input, settings_, progress, stop, *writer, record_count_).Convert();
    }
  }
  channels.input.SetDisplay(nullptr);
  channels.Close();
  window.Erase();
}

IndexKind Driver::DetectIndexKind(InputChannel& input) {
  IndexKind kind = IndexKind::Unknown;
  IndexLine line = SplitLine(input.QuietLine());
  if (RecordLetter(line.Rest) != 'H') return kind;
  do {
    line = SplitLine(input.QuietLine());
    if (TagOf(line.Rest) == "SOUR") {
      std::string_view source = ValueOf(line.Rest);
      if (source == "IGI") kind = IndexKind::IGI;
      if (source == "SSDF") kind = IndexKind::SSDI;
    }
  } while (line.Level != 0);
  return kind;
}

IndexKind Driver::AskIndexKind(const std::string& input_name) {
  ChoiceBox box(host_.screen, host_.keys, palette_, host_.notes);
  box.labels = {"IGI", "SSID", "Skip to next file"};
  int choice = 3;
  box.Ask(" " + FileNamePart(input_name) + " is of unknown type.  Please choose one. ", 3, choice);
  if (choice == 1) return IndexKind::IGI;
  if (choice == 2) return IndexKind::SSDI;
  return IndexKind::Unknown;
}

}  // namespace talmo
