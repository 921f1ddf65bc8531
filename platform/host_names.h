#pragma once

#include <string>
#include <string_view>

// Names between the program, whose texts are code page 437, and this
// machine, whose file names are UTF-8. A host name's characters that code
// page 437 holds come in as themselves; any other character (or a byte that
// is no UTF-8) comes in as the stand-in "?", and the lookups that match
// names (NameKey) find the host's file under its real name again.
namespace talmo {

inline constexpr char kNameStandIn = '?';

// A code page 437 name as this machine spells it: ASCII as it is, the upper
// half as UTF-8.
std::string HostFormOf(std::string_view name);

// A host name as the program holds it: ASCII as it is, the rest by code
// page 437 or as the stand-in.
std::string NameFromHost(std::string_view host_name);

// What two host names must share to be the same name to the program: the
// code page 437 form with its letters upper-cased (é and É alike, as a and
// A), so a name typed in either case, or read back with stand-ins, finds
// the file.
std::string NameKey(std::string_view host_name);

}  // namespace talmo
