#include "control/command_line.h"

#include <algorithm>

namespace talmo {

namespace {
// Only a to z: the host hands parameters over as UTF-8, whose bytes must
// pass unchanged; names are matched against the disk without regard to case.
std::string UpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
  return text;
}
}  // namespace

CommandLine ParseCommandLine(std::span<const std::string> parameters, std::string default_config_path) {
  CommandLine result;
  result.config_path = std::move(default_config_path);
  for (const std::string& parameter : parameters) {
    std::string p = UpperCase(parameter);
    if (p == "/MONO") result.screen_choice = ScreenChoice::kMonochrome;
    if (p == "/COLOR") result.screen_choice = ScreenChoice::kColour;
    if (p == "/GO") result.batch_mode = true;
    if (p.starts_with("C=")) result.config_path = p.substr(2, 255);
    if (p == "/?" || p == "-H" || p == "--HELP" || p == "/HELP") result.show_usage = true;
    if (p == "--VERSION") result.show_version = true;
  }
  return result;
}

}  // namespace talmo
