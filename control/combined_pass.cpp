// A pass whose every input goes into one output file, named by the output
// path: a database of both kinds, or a CSV of one.
#include <ctime>
#include <optional>
#include <ostream>

#include "config/output_formats.h"
#include "control/driver.h"
#include "conversion/file_conversion.h"
#include "conversion/kind_detection.h"
#include "input/input_channel.h"
#include "output/output_channel.h"
#include "platform/host_names.h"
#include "platform/io_check.h"
#include "platform/path_rules.h"
#include "platform/program_exit.h"
#include "platform/signal_guard.h"
#include "screens/choice_box.h"
#include "screens/progress_window.h"
#include "screens/stop_prompt.h"
#include "writers/writer_factory.h"

namespace talmo {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// The set a source's values were read in, as its table lists it.
std::string CharacterSetLabel(CharacterSet set) {
  switch (set) {
    case CharacterSet::kAnsel: return "ANSEL";
    case CharacterSet::kUtf8: return "UTF-8";
    case CharacterSet::kCodePage437: return "IBM437";
    case CharacterSet::kWindows1252: return "Windows-1252";
    case CharacterSet::kMacRoman: return "Macintosh";
    case CharacterSet::kLatin9: return "ISO-8859-15";
    case CharacterSet::kUndeclared: break;
  }
  return "undeclared";
}

// A file's time of last change in ISO 8601 (UTC), from the nanoseconds a
// stamp holds; empty when the file system keeps no time.
std::string IsoTime(const FileStamp& stamp) {
  if (!stamp.known || stamp.modified <= 0) return {};
  const std::time_t seconds = static_cast<std::time_t>(stamp.modified / 1'000'000'000);
  std::tm utc{};
  if (gmtime_r(&seconds, &utc) == nullptr) return {};
  char text[32];
  return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc));
}

}  // namespace

std::string Driver::CombinedOutputName() {
  const std::string name = FileNamePart(settings_.OutputPath);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || name == "." || name == "..") return {};
  const int type = settings_.OutputType;
  if (!IsValidOutputType(type)) return {};
  const bool named_for_type = SameIgnoringCase(std::string_view(name).substr(dot + 1), OutputExtension(type));
  if (named_for_type && CombinesInputs(type)) return settings_.OutputPath;
  std::string why;
  if (!CombinesInputs(type))
    why = "types 1 to 5 write one file per input";
  else
    why = "only a name ending in ." + std::string(OutputExtension(type)) + " takes the whole pass";
  Note("the name " + Shown(name) + " in the output path is not used: " + why);
  return {};
}

void Driver::ConvertIntoOne(const std::string& output_name, const std::vector<DirEntry>& entries,
                            const std::string& input_directory) {
  const int type = settings_.OutputType;
  const std::string output_file = FileNamePart(output_name);
  const std::string output_identity = host_.fs.FileIdentity(output_name);
  // A database of tables of the user's own is kept as it is.
  if (!output_identity.empty()) {
    if (const std::string others = OthersWorkIn(type, host_.fs, output_name); !others.empty()) {
      PassOver(output_name + " is not written: it holds what TALMO did not make (" + Shown(others) + ")");
      return;
    }
  }
  // Nor is an input of the pass written over.
  if (!output_identity.empty()) {
    for (const DirEntry& entry : entries) {
      if (entry.plain_file && host_.fs.FileIdentity(input_directory + entry.name) == output_identity) {
        PassOver(output_name + " is not written: it is an input file of this pass");
        return;
      }
    }
  }
  InputChannel input(host_.fs);
  OutputChannel output(host_.fs);
  SourceColumns source;
  // What a workbook's properties name as its source.
  std::size_t inputs = 0;
  for (const DirEntry& entry : entries) inputs += entry.plain_file ? 1 : 0;
  const std::string extracts_named = std::to_string(inputs) + (inputs == 1 ? " extract" : " extracts");
  std::unique_ptr<CombinedWriters> writers;
  // Small files converted ahead into rows of this output, where they stand
  // alone; handed to it in the pass's order.
  std::optional<FilesAhead> ahead;
  std::vector<std::size_t> ahead_index;
  StartFilesAhead(ahead, ahead_index, entries, input_directory, AheadInto::kOneOutput);
  // What the pass made, said once the output is in its place: a line a
  // file, each ended by a line end (no input's name holds one).
  std::string made;
  std::int64_t records = 0;
  int files = 0;
  bool begun = false;
  IncompleteOutputScope incomplete(output_name);
  try {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const DirEntry& entry = entries[i];
      if (!entry.plain_file) {
        NoteNotAnInput(entry);
        continue;
      }
      if (ahead) ahead->Reached(ahead_index[i]);
      const std::string input_name = input_directory + entry.name;
      const std::string file_name = FileNamePart(input_name);
      if (SameIgnoringCase(file_name, output_file) ||
          (!output_identity.empty() && host_.fs.FileIdentity(input_name) == output_identity)) {
        PassOver(file_name + " skipped: it is named like the output " + output_name);
        continue;
      }
      ProgressWindow window(host_.screen, palette_, keys_);
      window.Open();
      CheckIo(input.Open(input_name), input.Subject("open"));
      const ExtractHeader header = ReadExtractHeader(input);
      IndexKind kind = header.kind;
      if (kind == IndexKind::Unknown) {
        // The question may wait: the input is not held open meanwhile.
        CheckIo(input.Close(), input.Subject("close"));
        kind = AskIndexKind(input_name);
        if (kind == IndexKind::Unknown) {
          window.Erase();
          continue;
        }
        CheckIo(input.Open(input_name), input.Subject("open"));
      } else {
        CheckIo(input.Restart(), input.Subject("seek in"));
      }
      const CharacterSet characters = CharacterSetToRead(header, command_line_.characters);
      if (!writers) {
        // The library is loaded, and the file made, at the first input.
        LoadLibraryFor(type, notes_);
        CheckIo(output.Create(output_name, MakesItsOwnFile(type)), output.Subject("create"));
        begun = true;
        WriterContext context{output, settings_, host_.clock, notes_, characters};
        context.host_path = output.HostPath();
        context.output_name = output_name;
        context.fs = &host_.fs;
        context.source_columns = &source;
        context.source = extracts_named;
        writers = MakeCombinedWriters(context);
      }
      const bool igi = kind == IndexKind::IGI;
      IgiWriter* igi_writer = igi ? writers->Igi(characters) : nullptr;
      SsdiWriter* ssdi_writer = igi ? nullptr : writers->Ssdi(characters);
      const std::string kind_name = igi ? "IGI" : "SSDI";
      if (igi_writer == nullptr && ssdi_writer == nullptr) {
        CheckIo(input.Close(), input.Subject("close"));
        window.Erase();
        PassOver(file_name + " skipped: " + output_file + " holds " + (igi ? "SSDI" : "IGI") + " records, not " +
                 kind_name);
        continue;
      }
      NoteUnknownCharacters(file_name, header);
      if (ahead) ahead->OnlyOfKind(kind);
      std::unique_ptr<ConvertedAhead> done;
      if (ahead) done = ahead->Take(ahead_index[i], input.Stamp(), kind);
      source.file = file_name;
      source.line = 0;
      ChoiceBox box(host_.screen, *keys_, palette_, notes_);
      StopPrompt stop(*keys_, box);
      const FileToConvert file{.kind = kind,
                               .settings = settings_,
                               .input = input,
                               .output = output,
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
                               .output_host_path = output.HostPath(),
                               .source_columns = &source};
      ConversionResult result;
      if (done) {
        // The output's header goes before its first rows, as converting
        // here would have written it.
        if (BeginsWithHeader(settings_) && igi) igi_writer->WriteHeader();
        if (BeginsWithHeader(settings_) && !igi) ssdi_writer->WriteHeader();
        result = TakeConvertedAhead(
            window, {file_name, output_name, kind, settings_.DuplicateSpouses, input.InputSize()}, output, *done);
      } else {
        result = igi ? ConvertIgi(file, *igi_writer) : ConvertSsdi(file, *ssdi_writer);
      }
      const FileStamp stamp = input.Stamp();
      const std::int64_t size = input.InputSize();
      CheckIo(input.Close(), input.Subject("close"));
      const std::int64_t count = result.counts.records;
      writers->AddSource({file_name, kind_name, CharacterSetLabel(characters), size, IsoTime(stamp), count});
      records += count;
      ++files;
      for (const std::string& line :
           MadeLines(file_name, kind, output_file, count, result.stopped, result.counts.lines_cut))
        (made += line) += '\n';
      window.Erase();
    }
    if (!writers) return;
    {
      // A workbook or a database may take a while to end, which is told.
      ProgressWindow window(host_.screen, palette_, keys_);
      if (MakesItsOwnFile(type)) {
        window.Open();
        window.Closing(output_file);
      }
      writers->Finish();
      writers.reset();
      if (MakesItsOwnFile(type)) window.Erase();
    }
    // The output takes its name's place here; only then is anything said
    // to be in it.
    // Closed first: what the close failed at is known only after it.
    const int closed = output.Close(MakesItsOwnFile(type));
    CheckIo(closed, output.Subject(output.FailedCloseOperation()));
  } catch (ProgramExit& exit) {
    // The output is left as it was, which the run says after the failure.
    writers.reset();
    output.Abandon();
    if (!begun) throw;
    const std::string host = host_.fs.HostName(output_name);
    exit.errors +=
        "talmo: " + HostFormOf(output_name) + (host.empty() ? std::string() : " (" + host + ")") + " is not written\n";
    throw;
  }
  for (std::size_t at = 0; at < made.size();) {
    const std::size_t end = made.find('\n', at);
    Note(made.substr(at, end - at));
    at = end + 1;
  }
  Note(output_file + ": " + std::to_string(records) + (records == 1 ? " record from " : " records from ") +
       std::to_string(files) + (files == 1 ? " file" : " files"));
}

}  // namespace talmo
