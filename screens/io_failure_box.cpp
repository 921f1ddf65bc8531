#include "screens/io_failure_box.h"

#include <ostream>
#include <string>
#include <vector>

#include "ui/message_box.h"

namespace talmo {

namespace {

constexpr std::size_t kLineRoom = CellScreen::kColumns - 6;

// A name too long for the box keeps its end, where the file's own name is.
std::string KeepEnd(std::string text) {
  if (text.size() <= kLineRoom) return text;
  return "..." + text.substr(text.size() - (kLineRoom - 3));
}

}  // namespace

void ShowIoFailure(CellScreen& screen, KeySource& keys, const Palette& palette, const ProgramExit& failure,
                   std::ostream* notes) {
  if (notes != nullptr) *notes << failure.errors;
  std::vector<std::string> lines = {KeepEnd("Cannot " + failure.operation + " " + failure.file)};
  if (!failure.host_file.empty()) lines.push_back(KeepEnd("(" + failure.host_file + ")"));
  ShowMessageLines(screen, keys, palette, " " + failure.message + " ", lines);
}

}  // namespace talmo
