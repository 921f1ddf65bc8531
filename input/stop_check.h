#pragma once

// Asked by the converters after every line they read: true when the user
// wants to stop this file and go on with the next one.
namespace talmo {

class StopCheck {
 public:
  virtual ~StopCheck() = default;
  virtual bool StopRequested() = 0;
};

class NeverStop final : public StopCheck {
 public:
  bool StopRequested() override { return false; }
};

}  // namespace talmo
