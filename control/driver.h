#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "control/command_line.h"
#include "conversion/files_ahead.h"
#include "conversion/index_kind.h"
#include "conversion/thread_plan.h"
#include "output/byte_sink.h"
#include "platform/cell_screen.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/key_source.h"
#include "ui/palette.h"

// The program: start-up, the batch and interactive flows, and the
// conversion pass over the input files. Everything the run needs from the
// machine comes in through Host, so a test can run the whole program on a
// temporary directory and an in-memory screen.
namespace talmo {

struct Channels;
struct ExtractHeader;
class WriterSource;

// The real terminal, when the program has one: taken over for the screens
// and given back as it was found.
class ScreenSession {
 public:
  virtual ~ScreenSession() = default;
  // False when the terminal cannot show the screens; nothing is changed then.
  virtual bool Begin(ScreenChoice choice) = 0;
  // Clears the screen and gives the terminal back: cursor, echo, line mode.
  virtual void End() = 0;
  virtual KeySource& Keys() = 0;
  // Whether to draw with the colour half of the colour set.
  virtual bool ColourSet() const = 0;
};

// The exit status of a run in which the pass converted every file it could
// but passed over one whose output would have replaced an input file or an
// output this run had written: a script sees that not everything was
// converted. Apart from the I/O codes (2 to 18, 100 to 162) and 128 + a
// signal.
inline constexpr int kExitFilesPassedOver = 99;

// The exit status of a batch run whose input mask matched no file (a
// mistyped name, a missing directory): nothing was converted, and a line
// on standard error names the mask. On the screens such a pass is empty.
inline constexpr int kExitNoInputFile = 66;

// The plans (`threads`, `ahead`) mean the same when absent: null lets the
// machine choose, by the processors this process may use and each file's
// size, as the program does. A test that wants no threads or no workers says
// so with kLineByLine or kNoFilesAhead, as the runs on in-memory and failing
// disks do. Fill it with designated initializers.
struct Host {
  FileSystem& fs;
  CellScreen& screen;
  KeySource& keys;
  Clock& clock;
  std::ostream* notes = nullptr;  // standard error: what a run did, and unanswerable questions
  bool terminal = false;          // standard input and output are a terminal
  // Started for the screens when there is a terminal; null in tests, which
  // run the screens on `screen` and `keys`.
  ScreenSession* session = nullptr;
  // How a file is converted when nobody can stop it (thread_plan.h).
  const ThreadPlan* threads = nullptr;
  std::ostream* out = nullptr;  // standard output, for the usage text and the version
  // Whether a pass nobody can stop converts its small files ahead on other
  // threads (files_ahead.h). The clock is then asked from those threads too.
  const AheadPlan* ahead = nullptr;
  // The writers of every file; null: the output type's (tests watch them).
  const WriterSource* writers = nullptr;
};

// A name as a note shows it: control characters as \xNN, so that a name
// cannot drive the terminal the note is read on.
std::string Shown(std::string_view name);

class Driver {
 public:
  explicit Driver(Host host);

  // Runs the program on its parameters; returns the exit status. An I/O
  // failure ends it early by throwing ProgramExit, except in the screens'
  // conversions, loads and saves, which tell it and go on.
  int Run(std::span<const std::string> parameters);

  // The conversion pass with the current settings.
  void ConvertFiles();

  talmo::Settings& Settings() { return settings_; }
  // Files whose conversion was taken from a worker that converted it ahead.
  int FilesConvertedAhead() const { return files_converted_ahead_; }
  const talmo::CommandLine& CommandLine() const { return command_line_; }

 private:
  // `ahead`, when not null, may hold the file's conversion as input `index`.
  void ConvertOneFile(const std::string& input_name, const std::string& output_name, Channels& channels,
                      FilesAhead* ahead, std::size_t index);
  // Starts workers that convert the pass's small files ahead into `ahead`,
  // where nobody can stop a file and the output type allows it; `index`
  // gets each entry's number among the pass's input files.
  void StartFilesAhead(std::optional<FilesAhead>& ahead, std::vector<std::size_t>& index,
                       const std::vector<DirEntry>& entries, const std::string& input_directory, AheadInto into);
  // What converting a file here would have shown and written, for one a
  // worker converted ahead: its heading, its bytes into `output`, its
  // notes and counts.
  ConversionResult TakeConvertedAhead(ConversionProgress& window, const ConversionHeading& heading, ByteSink& output,
                                      const ConvertedAhead& done);
  IndexKind AskIndexKind(const std::string& input_name);
  // The name the output path gives a file of the whole pass, or empty when
  // it gives none (told on the notes when it names a file not used).
  std::string CombinedOutputName();
  // A pass into the one output `output_name` (combined_pass.cpp).
  void ConvertIntoOne(const std::string& output_name, const std::vector<DirEntry>& entries,
                      const std::string& input_directory);
  // A line on the notes, names in UTF-8; a file passed over is also kept
  // for the screens and the status.
  void PassOver(const std::string& line);
  void Note(const std::string& line);
  // What a pass says of a directory entry that is no input file.
  void NoteNotAnInput(const DirEntry& entry);
  // What it says of a header's character set that is not known, where the
  // values are decoded from it and E= names none.
  void NoteUnknownCharacters(const std::string& file_name, const ExtractHeader& header);
  // The lines a pass says of a file converted: its record line, then, when
  // lines were cut, how many.
  static std::vector<std::string> MadeLines(const std::string& file_name, IndexKind kind,
                                            const std::string& output_file, std::int64_t records, bool stopped,
                                            std::int64_t lines_cut);
  // The run after the command line, with the screens on `keys_`.
  int RunOnScreen();
  void Interactive();
  // The pass started from the main screen. The files it passed over are
  // told before anything else is asked; an I/O failure, where a batch run
  // ends, is told in a box, and the answer is false: back to the main
  // screen, with the session's settings.
  bool ConvertOnScreen();
  void TellPassedOver();
  // Names on the notes each parameter the command line ignored.
  void TellIgnored();
  bool AskConvertMore();
  bool ConfirmQuit();
  // A question of the choice box: the answer's number, from 1.
  int Ask(std::array<std::string, 3> labels, std::string_view prompt, int count, int default_choice);

  Host host_;
  KeySource* keys_;          // the session's while one runs, else the host's
  std::ostream* notes_;      // held back while a session has the terminal
  std::string config_path_;  // ConfigPath: the command line's, then the editor's
  Palette palette_;
  talmo::Settings settings_;
  talmo::CommandLine command_line_;
  std::string output_extension_;
  bool files_passed_over_ = false;        // a guard of a pass passed an input over
  bool no_input_file_ = false;            // the last pass's mask matched no file
  std::vector<std::string> passed_over_;  // the last pass's lines saying which, and why
  int files_converted_ahead_ = 0;
  bool output_begun_ = false;  // the file in hand has had its output made
};

}  // namespace talmo
