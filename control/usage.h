#pragma once

#include <string>
#include <string_view>

// What `talmo --help`, `talmo --version` and `talmo --list-formats` print. The manual page
// (talmo.1) says the same at more length.
namespace talmo {

// The command line, its parameters, where the configuration file is (this
// run's `config_path` among them) and the exit statuses.
std::string UsageText(std::string_view config_path);
// "talmo " and the project's version, with a line end.
std::string VersionText();
// A line per output type: its number, extension and name ("3 TXT Formatted
// Text"), for scripts.
std::string FormatListText();

}  // namespace talmo
