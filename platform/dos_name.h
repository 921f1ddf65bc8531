#pragma once

#include <string_view>

namespace talmo {

// True when a directory entry's name can stand in a DOS path as one file
// name: no "\" (a separator), no ":" (read as a drive or cut there) and no
// control character. A name that fails would be read back as another
// path, so such entries are never taken as input files.
bool DosPathCanHold(std::string_view name);

}  // namespace talmo
