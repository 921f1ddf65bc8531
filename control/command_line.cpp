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
    if (p == "/MONO") {
      result.screen_choice = ScreenChoice::kMonochrome;
    } else if (p == "/COLOR") {
      result.screen_choice = ScreenChoice::kColour;
    } else if (p == "/GO") {
      result.batch_mode = true;
    } else if (p.starts_with("C=")) {
      result.config_path = p.substr(2, 255);
    } else if (p == "/?" || p == "-H" || p == "--HELP" || p == "/HELP") {
      result.show_usage = true;
    } else if (p == "--VERSION") {
      result.show_version = true;
    } else if (p == "--LIST-FORMATS") {
      result.list_formats = true;
    } else if (p.starts_with("T=")) {
      result.output_type = OutputTypeNamed(std::string_view(p).substr(2));
      result.unknown_output_type.reset();
      if (!result.output_type) result.unknown_output_type = p.substr(2);
    } else if (p.starts_with("E=")) {
      result.characters = CharacterSetNamed(std::string_view(p).substr(2));
      result.unknown_characters.reset();
      if (!result.characters) result.unknown_characters = p.substr(2);
    } else if (p.starts_with("I=")) {
      result.input_mask = p.substr(2, kMaskCapacity);
    } else if (p.starts_with("O=")) {
      result.output_path = p.substr(2, kMaskCapacity);
    } else {
      result.ignored.push_back(parameter);
    }
  }
  return result;
}

std::optional<std::uint16_t> OutputTypeNamed(std::string_view value) {
  if (value.size() == 1 && value[0] >= '1' && value[0] <= '0' + kOutputTypeCount)
    return static_cast<std::uint16_t>(value[0] - '0');
  std::optional<std::uint16_t> named;
  for (int type = 1; type <= kOutputTypeCount; ++type) {
    if (value.empty() || OutputExtension(type) != value) continue;
    if (named) return std::nullopt;  // an extension of two formats
    named = static_cast<std::uint16_t>(type);
  }
  return named;
}

std::string UnknownOutputTypeLine(std::string_view value) {
  std::string line = "talmo: T=";
  line += value;
  line += " names no output type; the choices are";
  for (int type = 1; type <= kOutputTypeCount; ++type) {
    line += type == 1 ? " " : ", ";
    line += std::to_string(type);
    const std::string_view extension = OutputExtension(type);
    if (OutputTypeNamed(extension) == type) {
      line += " or ";
      line += extension;
    }
    line += " (";
    line += OutputTypeName(type);
    line += ")";
  }
  line += "\n";
  return line;
}

std::string UnknownCharacterSetLine(std::string_view value) {
  std::string line = "talmo: E=";
  line += value;
  line += " names no character set; the choices are ";
  line += KnownCharacterSetNames();
  line += "\n";
  return line;
}

void ApplyOverrides(const CommandLine& command_line, Settings& settings) {
  if (command_line.output_type) settings.OutputType = *command_line.output_type;
  if (command_line.input_mask) settings.InputMask = *command_line.input_mask;
  if (command_line.output_path) settings.OutputPath = *command_line.output_path;
}

}  // namespace talmo
