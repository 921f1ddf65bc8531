#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/output_formats.h"

// Every choice the user makes about a conversion. One value for the whole
// run, read directly by the converters and writers.
namespace talmo {

inline constexpr int kIgiFieldCount = 21;
inline constexpr int kSsdiFieldCount = 15;
inline constexpr std::size_t kMaskCapacity = 90;
inline constexpr std::size_t kDelimiterCapacity = 10;

struct FieldLayout {
  std::uint16_t Width = 1;  // 1 to 255
  std::uint16_t Gap = 1;    // 0 to 255
  bool operator==(const FieldLayout&) const = default;
};

// Wanted flags and layouts are indexed from 0 here; field n of the tables is
// element n - 1.
struct Settings {
  std::uint16_t OutputType = kOutputDbase;
  std::string InputMask;
  std::string OutputPath;
  bool WantHeaders = true;
  bool DuplicateSpouses = true;
  std::string FieldDelimiter;
  std::string RecordDelimiter;
  std::array<bool, kIgiFieldCount> IgiWanted{};
  std::array<FieldLayout, kIgiFieldCount> IgiLayout{};
  std::array<bool, kSsdiFieldCount> SsdiWanted{};
  std::array<FieldLayout, kSsdiFieldCount> SsdiLayout{};

  bool operator==(const Settings&) const = default;
};

void SetDefaults(Settings& settings);

}  // namespace talmo
