#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "text/character_set.h"

// The command line: "/MONO", "/COLOR", "/GO" and "C=" with a configuration
// path, compared after upper-casing; the last of a kind wins. "/?", "-H",
// "--HELP" and "/HELP" ask for the usage text, "--VERSION" for the version,
// "--LIST-FORMATS" for the list of output types; anything else is ignored,
// and kept to be named. "T=", "I=" and "O=" set this run's output type,
// input mask and output path over the configuration file's, which they
// leave as it is; "E=" the character set of every input of the run,
// whatever its header declares.
namespace talmo {

enum class ScreenChoice { kByDisplay = 0, kColour = 1, kMonochrome = 2 };

struct CommandLine {
  ScreenChoice screen_choice = ScreenChoice::kByDisplay;
  bool batch_mode = false;
  std::string config_path;
  bool show_usage = false;
  bool show_version = false;
  bool list_formats = false;
  std::optional<std::uint16_t> output_type;
  // The last "T=" value when it names no output type; the run ends on it.
  std::optional<std::string> unknown_output_type;
  std::optional<std::string> input_mask;
  std::optional<std::string> output_path;
  // The last "E=" value's set, or the value when it names none.
  std::optional<CharacterSet> characters;
  std::optional<std::string> unknown_characters;
  // The parameters that are none of the above, as given.
  std::vector<std::string> ignored;
};

// The exit status of a run whose "T=" names no output type, or whose "E="
// no character set, before anything is converted. Apart from the I/O
// codes, 66, 99 and 128 + a signal.
inline constexpr int kExitUnknownOutputType = 64;
inline constexpr int kExitUnknownCharacterSet = kExitUnknownOutputType;

CommandLine ParseCommandLine(std::span<const std::string> parameters, std::string default_config_path);

// The output type a "T=" value names: its number, 1 to 8, or the extension
// of one format ("CSV"; "TXT" names two). Upper-cased already.
std::optional<std::uint16_t> OutputTypeNamed(std::string_view value);

// The standard-error line for a "T=" value that names no output type, with
// the choices.
std::string UnknownOutputTypeLine(std::string_view value);

// The standard-error line for an "E=" value that names no character set,
// with the names known.
std::string UnknownCharacterSetLine(std::string_view value);

// This run's settings: those loaded, with the command line's overrides.
void ApplyOverrides(const CommandLine& command_line, Settings& settings);

}  // namespace talmo
