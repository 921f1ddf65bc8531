#pragma once

#include <string>
#include <string_view>

// What `talmo --help` and `talmo --version` print. The manual page
// (talmo.1) says the same at more length.
namespace talmo {

// The command line, its parameters, where the configuration file is (this
// run's `config_path` among them) and the exit statuses.
std::string UsageText(std::string_view config_path);
// "talmo " and the project's version, with a line end.
std::string VersionText();

}  // namespace talmo
