#include <gtest/gtest.h>

#include "input/io_check.h"
#include "platform/program_exit.h"

namespace talmo {
namespace {

TEST(IoCheck, EveryFailureEndsTheProgramWithItsMessageAndAnEmptyLine) {
  struct Case {
    int code;
    const char* output;
    int status;
  };
  const Case cases[] = {
      {2, "File not found\n\n", 2},
      {3, "Path not found\n\n", 3},
      {5, "File access denied\n\n", 5},
      {100, "Error reading file\n\n", 100},
      {101, "Error writing file\n\n", 101},
      {150, "Disk is write protected\n\n", 150},
      {152, "Drive not ready\n\n", 152},
      {4, "Error #4\n\n", 4},
      {1, "Error #1\n\n", 1},
      {106, "Error #106\n\n", 106},
      {300, "Error #300\n\n", 1},  // a status must fit in a byte and must not be 0
      {-2, "Error #-2\n\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code);
    try {
      CheckIo(c.code);
      ADD_FAILURE() << "the program went on";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.output, c.output);
      EXPECT_EQ(exit.status, c.status);
    }
  }
}

TEST(IoCheck, CodeZeroGoesOn) { EXPECT_NO_THROW(CheckIo(0)); }

TEST(IoCheck, RuntimeErrorNamesTheNumberOnOneLine) {
  try {
    RuntimeError(100);
    ADD_FAILURE() << "the program went on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.output, "Runtime error 100\n");
    EXPECT_EQ(exit.status, 100);
  }
}

}  // namespace
}  // namespace talmo
