#pragma once

#include <functional>
#include <string>
#include <string_view>

// How DOS-style names map onto this machine: "\" and "/" both separate
// components, a drive prefix ("A:") names a host directory, and names match
// existing ones case-insensitively, component by component.
namespace talmo {

class DirectoryListings;

// Maps a drive letter (upper case) to the host directory it stands for.
using DriveMap = std::function<std::string(char drive)>;

// TALMO_DRIVE_<letter> when set, else the current directory (".").
DriveMap DriveMapFromEnvironment();

// The host path for a DOS-style name (code page 437, spelt in UTF-8 on the
// host), before case matching.
std::string HostPathFor(std::string_view dos_name, const DriveMap& drives);

// Replaces each component of a host path by an existing entry of the same
// name in another case, where the exact name does not exist. Components that
// match nothing are kept as given (so a new file gets the name as given).
std::string MatchExistingCase(const std::string& host_path);
// The same, with the directories' listings kept in `listings` from one
// lookup to the next. `known_missing`: the caller has just found that
// nothing exists under `host_path` as given, so that is not looked at again.
std::string MatchExistingCase(const std::string& host_path, DirectoryListings& listings, bool known_missing = false);

// DOS wildcard matching of code page 437 names, case-insensitive (é matches
// É): "*" any run, "?" one character,
// "*.*" every name, and a trailing ".*" also matches names without a dot.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace talmo
