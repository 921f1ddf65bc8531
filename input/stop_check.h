#pragma once

// Asked by the converters after every line they read: true when the user
// wants to stop this file and go on with the next one.
namespace talmo {

class StopCheck {
 public:
  virtual ~StopCheck() = default;
  virtual bool StopRequested() = 0;
  // False when nobody can ask for a stop (no keyboard): the converters then
  // skip the call, which they would otherwise make after every line.
  bool can_stop = true;
};

// A check for the converters' hot loop: no call at all when nothing can stop.
inline bool StopWanted(StopCheck& stop) { return stop.can_stop && stop.StopRequested(); }

class NeverStop final : public StopCheck {
 public:
  NeverStop() { can_stop = false; }
  bool StopRequested() override { return false; }
};

}  // namespace talmo
