#pragma once

#include <span>
#include <string>

// The command line: "/MONO", "/COLOR", "/GO" and "C=" with a configuration
// path, compared after upper-casing; the last of a kind wins. "/?", "-H",
// "--HELP" and "/HELP" ask for the usage text, "--VERSION" for the version;
// anything else is ignored.
namespace talmo {

enum class ScreenChoice { kByDisplay = 0, kColour = 1, kMonochrome = 2 };

struct CommandLine {
  ScreenChoice screen_choice = ScreenChoice::kByDisplay;
  bool batch_mode = false;
  std::string config_path;
  bool show_usage = false;
  bool show_version = false;
};

CommandLine ParseCommandLine(std::span<const std::string> parameters, std::string default_config_path);

}  // namespace talmo
