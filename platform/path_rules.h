#pragma once

#include <string>
#include <string_view>

// DOS path arithmetic on names: the delimiters are ":" and the two slashes
// ("\" and "/" both separate components on this machine).
namespace talmo {

// The directory part: everything before the last separator, but kept up to
// and including a ":" or a separator right after ":" (and a lone leading one).
std::string DirectoryPart(std::string_view path);
// Appends a separator unless the text is empty or already ends in one (or ":").
// The separator is the kind the path already uses, "\" when it uses none.
std::string WithSeparator(std::string_view directory);
// Everything after the last ":" or separator, at most 64 characters.
std::string FileNamePart(std::string_view path);
// Replaces the extension after the last "." of a file name, or appends one.
std::string ReplaceExtension(std::string_view file_name, std::string_view extension);

}  // namespace talmo
