#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>

#include "platform/signal_guard.h"

namespace talmo {
namespace {

std::atomic<int> hangups{0};
void CountHangup(int) { hangups.fetch_add(1); }

// A signal that arrives while a library makes and removes its temporary
// files waits until the scope ends, and is handled then.
TEST(HeldSignals, ASignalArrivingMeanwhileIsHandledWhenTheScopeEnds) {
  struct sigaction count {
  }, before{};
  count.sa_handler = CountHangup;
  sigemptyset(&count.sa_mask);
  ASSERT_EQ(sigaction(SIGHUP, &count, &before), 0);
  hangups = 0;
  {
    HeldSignals held;
    raise(SIGHUP);
    EXPECT_EQ(hangups.load(), 0);
  }
  EXPECT_EQ(hangups.load(), 1);
  sigaction(SIGHUP, &before, nullptr);
}

}  // namespace
}  // namespace talmo
