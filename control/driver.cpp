#include "control/driver.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "config/config_file.h"
#include "control/usage.h"
#include "conversion/channels.h"
#include "conversion/file_conversion.h"
#include "conversion/kind_detection.h"
#include "conversion/thread_plan.h"
#include "platform/host_names.h"
#include "platform/path_rules.h"
#include "platform/program_exit.h"
#include "platform/signal_guard.h"
#include "screens/choice_box.h"
#include "screens/config_editor.h"
#include "screens/io_failure_box.h"
#include "screens/main_screen.h"
#include "screens/progress_window.h"
#include "screens/stop_prompt.h"
#include "screens/title_screen.h"
#include "text/text_services.h"
#include "ui/form.h"
#include "ui/message_box.h"
#include "writers/writer_factory.h"

namespace talmo {

std::string Shown(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code != 0x7F) {
      out += c;
      continue;
    }
    out += "\\x";
    out += kHex[code >> 4];
    out += kHex[code & 0xF];
  }
  return out;
}

Driver::Driver(Host host) : host_(host), keys_(&host_.keys), notes_(host_.notes) {}

int Driver::Run(std::span<const std::string> parameters) {
  const std::string default_config = DefaultConfigPath(host_.fs);
  command_line_ = ParseCommandLine(parameters, default_config);
  if (command_line_.show_usage || command_line_.show_version || command_line_.list_formats) {
    // Asked before anything is loaded or created.
    if (host_.out != nullptr)
      *host_.out << (command_line_.show_usage     ? UsageText(HostFormOf(command_line_.config_path))
                     : command_line_.show_version ? VersionText()
                                                  : FormatListText());
    return 0;
  }
  if (command_line_.unknown_output_type || command_line_.unknown_characters) {
    TellIgnored();
    if (notes_ != nullptr && command_line_.unknown_output_type)
      *notes_ << UnknownOutputTypeLine(*command_line_.unknown_output_type);
    if (notes_ != nullptr && command_line_.unknown_characters)
      *notes_ << UnknownCharacterSetLine(Shown(*command_line_.unknown_characters));
    return kExitUnknownOutputType;
  }
  // An installed program's configuration directory is made when first used;
  // where it cannot be, saving the file there names it.
  if (const std::string directory = DirectoryPart(default_config);
      command_line_.config_path == default_config && !directory.empty())
    host_.fs.CreateDirectories(directory);
  config_path_ = command_line_.config_path;
  palette_.monochrome = command_line_.screen_choice == ScreenChoice::kMonochrome;

  // The terminal is taken for the screens, and for a batch run's progress
  // window and questions when there is one.
  const bool on_terminal =
      host_.session != nullptr && host_.terminal && host_.session->Begin(command_line_.screen_choice);
  if (!on_terminal) {
    TellIgnored();
    if (!command_line_.batch_mode && !keys_->Interactive()) {
      if (notes_ != nullptr)
        *notes_ << (host_.terminal ? "TALMO's screens cannot run on this terminal (TERM); /GO converts in batch mode.\n"
                                   : "TALMO's screens need a terminal; /GO converts in batch mode without one.\n");
      return 1;
    }
    return RunOnScreen();
  }
  // What the run has to say waits until the terminal is given back, so
  // that the user reads it after the screens.
  std::ostringstream held_back;
  keys_ = &host_.session->Keys();
  notes_ = &held_back;
  palette_.monochrome = !host_.session->ColourSet();
  TellIgnored();
  auto give_back = [&] {
    host_.session->End();
    keys_ = &host_.keys;
    notes_ = host_.notes;
    if (notes_ != nullptr) *notes_ << held_back.str();
  };
  int status = 0;
  try {
    status = RunOnScreen();
  } catch (...) {
    // An I/O failure's message is printed after the terminal is back.
    give_back();
    throw;
  }
  give_back();
  return status;
}

int Driver::RunOnScreen() {
  if (command_line_.batch_mode) {
    LoadOrCreateConfiguration(host_.fs, config_path_, settings_);
    ApplyOverrides(command_line_, settings_);
    ConvertFiles();
  } else {
    Interactive();
  }
  host_.screen.Clear();
  if (files_passed_over_) return kExitFilesPassedOver;
  return command_line_.batch_mode && no_input_file_ ? kExitNoInputFile : 0;
}

void Driver::TellIgnored() {
  if (notes_ == nullptr) return;
  for (const std::string& parameter : command_line_.ignored) *notes_ << "ignored: " << Shown(parameter) << "\n";
}

void Driver::Interactive() {
  CellScreen& screen = host_.screen;
  FillBackground(screen, palette_);
  ShowTitleScreen(screen, palette_);
  LoadOrCreateConfiguration(host_.fs, config_path_, settings_);
  // The screens and a save from the editor start from this run's settings.
  ApplyOverrides(command_line_, settings_);
  // Any key leaves the title; what was typed while it showed is not meant
  // for the main screen.
  keys_->ReadKey();
  while (keys_->KeyWaiting()) keys_->ReadKey();
  FillBackground(screen, palette_);
  while (keys_->KeyWaiting()) keys_->ReadKey();
  for (;;) {
    switch (MainScreen(screen, *keys_, palette_, host_.fs, settings_)) {
      case MainCommand::kEditConfig:
        EditConfiguration(screen, *keys_, palette_, host_.fs, settings_, config_path_, notes_);
        break;
      case MainCommand::kGo:
        if (ConvertOnScreen() && !AskConvertMore()) return;
        break;
      case MainCommand::kQuit:
        if (ConfirmQuit()) return;
        break;
    }
  }
}

bool Driver::ConvertOnScreen() {
  std::optional<ProgramExit> failure;
  try {
    ConvertFiles();
  } catch (const ProgramExit& exit) {
    failure = exit;
  }
  TellPassedOver();
  if (!failure) return true;
  ShowIoFailure(host_.screen, *keys_, palette_, *failure, notes_);
  return false;
}

void Driver::TellPassedOver() {
  if (passed_over_.empty()) return;
  const std::size_t count = passed_over_.size();
  std::vector<std::string> lines = passed_over_;
  if (lines.size() > kMessageLines) {
    lines.resize(kMessageLines - 1);
    lines.push_back("... and " + std::to_string(count - lines.size()) + " more, named on standard error");
  }
  std::string header(1, ' ');
  header += std::to_string(count);
  header += count == 1 ? " file passed over " : " files passed over ";
  ShowMessageLines(host_.screen, *keys_, palette_, header, lines);
}

int Driver::Ask(std::array<std::string, 3> labels, std::string_view prompt, int count, int default_choice) {
  ChoiceBox box(host_.screen, *keys_, palette_, notes_);
  box.SetLabels(std::move(labels));
  int choice = default_choice;
  box.Ask(prompt, count, choice);
  return choice;
}

bool Driver::AskConvertMore() {
  return Ask({"Convert more files", "Quit TALMO", ""}, " Processing Complete ", 2, 2) == 1;
}

bool Driver::ConfirmQuit() { return Ask({"Continue", "Quit TALMO", ""}, "", 2, 2) == 2; }

void Driver::ConvertFiles() {
  // The matches are taken once, before anything is written, so that files
  // created by the pass are never converted themselves.
  std::vector<DirEntry> entries = host_.fs.Search(settings_.InputMask);
  const std::string input_directory = WithSeparator(DirectoryPart(settings_.InputMask));
  const std::string output_directory = WithSeparator(DirectoryPart(settings_.OutputPath));
  no_input_file_ = std::none_of(entries.begin(), entries.end(), [](const DirEntry& e) { return e.plain_file; });
  if (notes_ != nullptr && no_input_file_) {
    // Nothing to convert: say where the pass looked, so that a mistyped
    // mask or a missing directory does not pass for a run that did nothing.
    std::string looked_in = host_.fs.HostName(DirectoryPart(settings_.InputMask));
    if (looked_in.size() > 1 && looked_in.back() == '/') looked_in.pop_back();
    *notes_ << "No input file matches " << HostFormOf(Shown(settings_.InputMask))
            << (looked_in.empty() ? std::string() : " (looked in " + Shown(looked_in) + ")") << "\n";
  }
  passed_over_.clear();
  if (const std::string combined = CombinedOutputName(); !combined.empty()) {
    ConvertIntoOne(combined, entries, input_directory);
    return;
  }
  // The inputs by identity, which no output may replace.
  std::unordered_set<std::string> inputs;
  for (const DirEntry& entry : entries) {
    if (!entry.plain_file) continue;
    std::string identity = host_.fs.FileIdentity(input_directory + entry.name);
    if (!identity.empty()) inputs.insert(identity);
  }
  // One pair of channels for the whole pass: their buffers are made once,
  // not for every file of a directory of many small ones.
  Channels channels(host_.fs);
  std::optional<FilesAhead> ahead;
  std::vector<std::size_t> ahead_index;
  StartFilesAhead(ahead, ahead_index, entries, input_directory, AheadInto::kFilePerInput);
  // The outputs this pass has made, by identity, with the input each came from.
  std::unordered_map<std::string, std::string> written;
  bool library_loaded = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const DirEntry& entry = entries[i];
    // ".", "..", subdirectories, devices and names no DOS path can hold are
    // not input files; all but the directories are named.
    if (!entry.plain_file) {
      NoteNotAnInput(entry);
      continue;
    }
    if (ahead) ahead->Reached(ahead_index[i]);
    if (IsValidOutputType(settings_.OutputType)) output_extension_ = OutputExtension(settings_.OutputType);
    std::string input_name = input_directory + entry.name;
    std::string output_name = output_directory + ReplaceExtension(FileNamePart(input_name), output_extension_);
    // Never write over an input file, this one or another of the pass, nor
    // over an output this pass has written.
    std::string output_identity = host_.fs.FileIdentity(output_name);
    if (!output_identity.empty() && inputs.contains(output_identity)) {
      PassOver(FileNamePart(input_name) + " skipped: its output " + output_name + " is an input file");
      continue;
    }
    if (auto made = written.find(output_identity); !output_identity.empty() && made != written.end()) {
      PassOver(Shown(entry.name) + " skipped: its output " + output_name + " was already written from " + made->second);
      continue;
    }
    // Nor over a file that holds another's work, such as a database with
    // tables of the user's own.
    if (!output_identity.empty()) {
      const std::string others = OthersWorkIn(settings_.OutputType, host_.fs, output_name);
      if (!others.empty()) {
        PassOver(Shown(entry.name) + " skipped: its output " + output_name + " holds what TALMO did not make (" +
                 Shown(others) + ")");
        continue;
      }
    }
    // A library the files are made with is loaded before the first of them
    // is, so that one that cannot be loaded changes no file.
    if (!library_loaded) {
      LoadLibraryFor(settings_.OutputType, notes_);
      library_loaded = true;
    }
    output_begun_ = false;
    try {
      IncompleteOutputScope incomplete(output_name);
      ConvertOneFile(input_name, output_name, channels, ahead ? &*ahead : nullptr, ahead_index[i]);
    } catch (ProgramExit& exit) {
      // The file made for the output goes as the channels do: the output
      // is left as it was, which the run says after the failure.
      channels.output.Abandon();
      if (!output_begun_) throw;
      const std::string host = host_.fs.HostName(output_name);
      exit.errors += "talmo: " + HostFormOf(output_name) + (host.empty() ? std::string() : " (" + host + ")") +
                     " is not written\n";
      throw;
    }
    std::string made = host_.fs.FileIdentity(output_name);
    if (!made.empty()) written.emplace(std::move(made), input_name);
  }
}

void Driver::StartFilesAhead(std::optional<FilesAhead>& ahead, std::vector<std::size_t>& index,
                             const std::vector<DirEntry>& entries, const std::string& input_directory, AheadInto into) {
  index.assign(entries.size(), 0);
  // Only where nobody can stop a file: a stop is asked between two lines,
  // in the file's turn. A library's file is made by name, never in memory;
  // a combined output takes rows made elsewhere only where they stand alone.
  const int type = settings_.OutputType;
  if (keys_->Interactive() || MakesItsOwnFile(type) || (into == AheadInto::kOneOutput && !RowsStandAlone(type))) return;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].plain_file) continue;
    index[i] = names.size();
    names.push_back(input_directory + entries[i].name);
  }
  const AheadPlan plan = host_.ahead != nullptr ? *host_.ahead : AheadPlan{};
  const int workers = names.size() > 1 ? FilesAhead::WorkersFor(plan) : 0;
  if (workers > 0)
    ahead.emplace(host_.fs, settings_, host_.clock, std::move(names), workers, plan, host_.writers,
                  command_line_.characters, into);
}

void Driver::ConvertOneFile(const std::string& input_name, const std::string& output_name, Channels& channels,
                            FilesAhead* ahead, std::size_t index) {
  ProgressWindow window(host_.screen, palette_, keys_);
  window.Open();
  channels.Open(input_name, output_name, MakesItsOwnFile(settings_.OutputType));
  output_begun_ = true;
  const ExtractHeader header = ReadExtractHeader(channels.input);
  IndexKind kind = header.kind;
  if (kind == IndexKind::Unknown) {
    // The question may wait for minutes: neither file is held open
    // meanwhile, and the output is left as it was. Both are opened again
    // after it.
    channels.CloseWithoutOutput();
    kind = AskIndexKind(input_name);
    channels.Open(input_name, output_name, MakesItsOwnFile(settings_.OutputType));
  } else {
    // The same as closing and opening both again, without the system calls:
    // the input starts again at its first line, and nothing has been
    // written to the output.
    channels.Restart();
  }

  const std::string file_name = FileNamePart(input_name);
  const CharacterSet characters = CharacterSetToRead(header, command_line_.characters);
  if (kind != IndexKind::Unknown && WritesUnicode(settings_.OutputType)) NoteUnknownCharacters(file_name, header);
  ConversionResult result;
  if (kind != IndexKind::Unknown) {
    ChoiceBox box(host_.screen, *keys_, palette_, notes_);
    StopPrompt stop(*keys_, box);
    std::unique_ptr<ConvertedAhead> done;
    if (ahead != nullptr) done = ahead->Take(index, channels.input.Stamp(), kind);
    if (done) {
      result = TakeConvertedAhead(
          window, {file_name, output_name, kind, settings_.DuplicateSpouses, channels.input.InputSize()},
          channels.output, *done);
    } else {
      result = ConvertFile({.kind = kind,
                            .settings = settings_,
                            .input = channels.input,
                            .output = channels.output,
                            .progress = window,
                            .stop = stop,
                            .clock = host_.clock,
                            .notes = notes_,
                            .input_file_name = file_name,
                            .output_name = output_name,
                            .plan = host_.threads,
                            .characters = characters,
                            .writers = host_.writers,
                            .fs = &host_.fs,
                            .output_host_path = channels.output.HostPath()});
    }
  }
  // The output takes its name's place here; only then is it said to be made.
  channels.Close(MakesItsOwnFile(settings_.OutputType));
  if (kind != IndexKind::Unknown) {
    // Each line written at once (standard error writes every piece).
    for (const std::string& line : MadeLines(file_name, kind, FileNamePart(output_name), result.counts.records,
                                             result.stopped, result.counts.lines_cut))
      Note(line);
  }
  window.Erase();
}

void Driver::Note(const std::string& line) {
  if (notes_ != nullptr) *notes_ << HostFormOf(line) + "\n";  // names in UTF-8
}

void Driver::PassOver(const std::string& line) {
  Note(line);
  passed_over_.push_back(line);
  files_passed_over_ = true;
}

ConversionResult Driver::TakeConvertedAhead(ConversionProgress& window, const ConversionHeading& heading,
                                            ByteSink& output, const ConvertedAhead& done) {
  ++files_converted_ahead_;
  window.Converting(heading);
  output.Put(done.bytes);
  if (notes_ != nullptr && !done.notes.empty()) *notes_ << done.notes;
  window.ShowCounts(done.counts);
  ConversionResult result;
  result.counts = done.counts;
  return result;
}

void Driver::NoteNotAnInput(const DirEntry& entry) {
  if (entry.unfit_name)
    Note(Shown(entry.name) + " skipped: a DOS path cannot hold its name");
  else if (entry.special_file)
    Note(Shown(entry.name) + " skipped: not a regular file");
}

void Driver::NoteUnknownCharacters(const std::string& file_name, const ExtractHeader& header) {
  if (command_line_.characters || header.unknown_characters.empty()) return;
  Note(file_name + ": character set '" + Shown(header.unknown_characters) +
       "' is not known; each value read as UTF-8 where valid, else code page 437");
}

std::vector<std::string> Driver::MadeLines(const std::string& file_name, IndexKind kind, const std::string& output_file,
                                           std::int64_t records, bool stopped, std::int64_t lines_cut) {
  std::vector<std::string> lines;
  lines.push_back(file_name + (kind == IndexKind::IGI ? " (IGI) -> " : " (SSDI) -> ") + output_file + ": " +
                  std::to_string(records) + (records == 1 ? " record" : " records") + (stopped ? ", stopped" : ""));
  if (lines_cut > 0)
    lines.push_back(
        file_name + ": " + std::to_string(lines_cut) +
        (lines_cut == 1 ? " line longer than 255 characters was cut" : " lines longer than 255 characters were cut"));
  return lines;
}

IndexKind Driver::AskIndexKind(const std::string& input_name) {
  std::string question(1, ' ');
  question += FileNamePart(input_name);
  question += " is of unknown type.  Please choose one. ";
  const int choice = Ask({"IGI", "SSID", "Skip to next file"}, question, 3, 3);
  if (choice == 1) return IndexKind::IGI;
  if (choice == 2) return IndexKind::SSDI;
  return IndexKind::Unknown;
}

}  // namespace talmo
