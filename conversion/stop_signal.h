#pragma once

// Whether the user wants the file being converted stopped, asked between two
// lines. Pending is cheap and asked after every line; only when it is true
// is StopRequested called (which may show a question, so the progress shown
// is brought up to date first). A conversion that is told to stop writes
// nothing more: the output holds exactly the records finished before.
namespace talmo {

class StopSignal {
 public:
  // `can_stop` false: nobody can ask for a stop (no keyboard), so the
  // conversion asks nothing at all and may run on several threads.
  explicit StopSignal(bool can_stop = true) : can_stop_(can_stop) {}
  virtual ~StopSignal() = default;
  // True when StopRequested has something to look at (a key is waiting).
  virtual bool Pending() = 0;
  // True when the file is to be stopped.
  virtual bool StopRequested() = 0;
  bool CanStop() const { return can_stop_; }

 private:
  bool can_stop_;
};

class NeverStop final : public StopSignal {
 public:
  NeverStop() : StopSignal(false) {}
  bool Pending() override { return false; }
  bool StopRequested() override { return false; }
};

}  // namespace talmo
