#include "screens/io_failure_box.h"

#include <ostream>
#include <string>
#include <vector>

#include "ui/message_box.h"

namespace talmo {

namespace {

constexpr std::size_t kLineRoom = CellScreen::kColumns - 6;

// `before`, the name and `after` on one line of the box; a name too long for
// it keeps its end, where the file's own name is.
std::string NameLine(const std::string& before, const std::string& name, const std::string& after) {
  const std::size_t room = kLineRoom - before.size() - after.size();
  if (name.size() <= room) return before + name + after;
  return before + "..." + name.substr(name.size() - (room - 3)) + after;
}

}  // namespace

void ShowIoFailure(CellScreen& screen, KeySource& keys, const Palette& palette, const ProgramExit& failure,
                   std::ostream* notes) {
  if (notes != nullptr) *notes << failure.errors;
  std::vector<std::string> lines = {NameLine("Cannot " + failure.operation + " ", failure.file, "")};
  if (!failure.host_file.empty()) lines.push_back(NameLine("(", failure.host_file, ")"));
  ShowMessageLines(screen, keys, palette, " " + failure.message + " ", lines);
}

}  // namespace talmo
