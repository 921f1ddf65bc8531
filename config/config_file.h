#pragma once

#include <string>
#include <string_view>

#include "config/settings.h"

// The configuration file: the signature "TALMO20", then every setting as
// raw bytes (flags as "1"/"0", numbers as one byte, texts as a length byte
// and the characters). A file with another signature is foreign and changes
// nothing; one that ends early is a read error; I/O failures end the program.
namespace talmo {

class FileSystem;

inline constexpr std::string_view kConfigSignature = "TALMO20";
inline constexpr std::string_view kConfigFileName = "TALMO.CFG";

// The file's bytes for these settings.
std::string EncodeConfiguration(const Settings& settings);

enum class DecodeResult { kLoaded, kForeign, kTruncated };
// Reads settings from a file's bytes. On kForeign and kTruncated nothing in
// `settings` has been changed.
DecodeResult DecodeConfiguration(std::string_view bytes, Settings& settings);

// Values that only a damaged file can hold are mended after loading: an
// output type outside 1 to 5 becomes 1 (dBase), a width of 0 becomes the
// field's default width.
void MendSettings(Settings& settings);

// The configuration file when none is named: TALMO.CFG in the program's
// directory, or, for an installed program whose directory the user cannot
// write, TALMO.CFG in the user's configuration directory.
std::string DefaultConfigPath(FileSystem& fs);

// False, with `settings` unchanged, for a file that is no configuration
// file (another program's, another version's): not an error, but the
// caller that asked for this file by name may say so.
bool LoadConfiguration(FileSystem& fs, std::string_view path, Settings& settings);
void SaveConfiguration(FileSystem& fs, std::string_view path, const Settings& settings);
// Loads the file when a plain file of that name exists; otherwise sets the
// defaults and writes them there at once.
void LoadOrCreateConfiguration(FileSystem& fs, std::string_view path, Settings& settings);

}  // namespace talmo
