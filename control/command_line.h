#pragma once

#include <span>
#include <string>

// The command line: "/MONO", "/COLOR", "/GO" and "C=" with a configuration
// path, compared after upper-casing; the last of a kind wins; anything else
// is ignored.
namespace talmo {

enum class ScreenChoice { kByDisplay = 0, kColour = 1, kMonochrome = 2 };

struct CommandLine {
  ScreenChoice screen_choice = ScreenChoice::kByDisplay;
  bool batch_mode = false;
  std::string config_path;
};

CommandLine ParseCommandLine(std::span<const std::string> parameters, std::string default_config_path);

}  // namespace talmo
