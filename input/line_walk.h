#pragma once

// How a walk of the rules through the lines ends.
namespace talmo {

enum class WalkEnd {
  kInputEnded,      // the trailer was written
  kStopped,         // the lines ended the walk (the user stopped the file)
  kBetweenEntries,  // the caller ended the walk between two entries
};

// Asked by a walk that goes on to the end.
struct NeverEnd {
  template <typename Line>
  bool operator()(const Line&) const {
    return false;
  }
};

}  // namespace talmo
