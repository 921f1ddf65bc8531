#include <gtest/gtest.h>

#include "input/line_grammar.h"

namespace talmo {
namespace {

TEST(SplitLine, CutsLevelAndRest) {
  IndexLine l = SplitLine("0 HEAD");
  EXPECT_EQ(l.Level, 0);
  EXPECT_EQ(l.Rest, "HEAD");
}

}  // namespace
}  // namespace talmo
