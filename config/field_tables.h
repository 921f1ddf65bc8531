#pragma once

#include <span>
#include <string_view>

// The fixed facts about each output field: its column name (also the dBase
// field name), the editor's prompt, and its default width and wanted flag.
// In output order, which is also the order of the settings and of the
// configuration file.
namespace talmo {

struct FieldInfo {
  std::string_view name;
  std::string_view prompt;
  int default_width;
  bool default_wanted;
};

std::span<const FieldInfo> IgiFieldTable();   // 21 fields
std::span<const FieldInfo> SsdiFieldTable();  // 15 fields

}  // namespace talmo
