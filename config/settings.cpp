#include "config/settings.h"

#include "config/field_tables.h"

namespace talmo {

void SetDefaults(Settings& s) {
  s.WantHeaders = true;
  s.DuplicateSpouses = true;
  s.FieldDelimiter = '@';
  s.RecordDelimiter = '^';
  auto igi = IgiFieldTable();
  for (int i = 0; i < kIgiFieldCount; ++i) {
    auto& info = igi[static_cast<std::size_t>(i)];
    s.IgiWanted[static_cast<std::size_t>(i)] = info.default_wanted;
    s.IgiLayout[static_cast<std::size_t>(i)] = {static_cast<std::uint16_t>(info.default_width), 1};
  }
  auto ssdi = SsdiFieldTable();
  for (int i = 0; i < kSsdiFieldCount; ++i) {
    auto& info = ssdi[static_cast<std::size_t>(i)];
    s.SsdiWanted[static_cast<std::size_t>(i)] = info.default_wanted;
    s.SsdiLayout[static_cast<std::size_t>(i)] = {static_cast<std::uint16_t>(info.default_width), 1};
  }
  s.InputMask = "A:*.GED";
  s.OutputPath = "A:";
  s.OutputType = kOutputDbase;
}

}  // namespace talmo
