#pragma once

#include <optional>
#include <string_view>

#include "input/line_grammar.h"

// What the rules' walks through the lines have in common: how a walk ends
// and what a checkpoint may do.
namespace talmo {

enum class WalkEnd {
  kInputEnded,  // the trailer was written
  kStopped,     // the lines ended the walk (the user stopped the file)
  kCheckpoint,  // a checkpoint ended the walk
};

// The answer at a checkpoint: a level-0 line met while nothing of an entry
// is held, from which the walk depends on the lines alone.
enum class Checkpoint {
  kGoOn,      // handle the line
  kEndShare,  // end the walk here
  kMoved,     // the line is now a later level-0 line, still with nothing held
  kFinished,  // the rest of the input has been handled: write the trailer
};

// At a level-0 line: lets `lines` move the walk on as long as nothing is
// held. Answers how the walk ends here (kInputEnded: the trailer is still
// to be written), or nothing when it goes on with `line`, moved or not.
template <typename Lines, typename NothingHeld>
std::optional<WalkEnd> PassCheckpoints(Lines& lines, IndexLine& line, NothingHeld nothing_held) {
  while (nothing_held()) {
    switch (lines.Checkpoint(line)) {
      case Checkpoint::kGoOn: return std::nullopt;
      case Checkpoint::kEndShare: return WalkEnd::kCheckpoint;
      case Checkpoint::kFinished: return WalkEnd::kInputEnded;
      case Checkpoint::kMoved: break;
    }
  }
  return std::nullopt;
}

}  // namespace talmo
