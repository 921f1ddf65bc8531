#include <gtest/gtest.h>

#include "platform/host_file_system.h"
#include "platform/io_check.h"
#include "platform/program_exit.h"
#include "test_support.h"

namespace talmo {
namespace {

using test::ExitOf;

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
    const ProgramExit exit = ExitOf([&] { CheckIo(c.code, {"open", "A:X.GED"}); });
    EXPECT_EQ(exit.output, c.output);
    EXPECT_EQ(exit.status, c.status);
  }
}

TEST(IoCheck, CodeZeroGoesOn) { EXPECT_NO_THROW(CheckIo(0, {"open", "A:X.GED"})); }

TEST(IoCheck, RuntimeErrorNamesTheNumberOnOneLine) {
  const ProgramExit exit = ExitOf([] { RuntimeError(100, {"seek in", "A:X.DBF"}); });
  EXPECT_EQ(exit.output, "Runtime error 100\n");
  EXPECT_EQ(exit.errors, "talmo: cannot seek in A:X.DBF: Error reading file\n");
  EXPECT_EQ(exit.status, 100);
}

TEST(IoCheck, FailureLineNamesTheOperationAndTheFileInBothForms) {
  HostFileSystem fs([](char drive) { return drive == 'C' ? std::string("/home/ann") : std::string("/a/b/.."); });
  struct Case {
    IoSubject subject;
    int code;
    const char* line;
  };
  const Case cases[] = {
      {{"create", "C:\\OUT\\SMITH.DBF", &fs},
       3,
       "talmo: cannot create C:\\OUT\\SMITH.DBF (/home/ann/OUT/SMITH.DBF): Path not found\n"},
      // The host form is made plain and absolute.
      {{"open", "D:X.GED", &fs}, 2, "talmo: cannot open D:X.GED (/a/X.GED): File not found\n"},
      // Where it would only repeat the name, it is left out.
      {{"read", "/no/such/T.CFG", &fs}, 100, "talmo: cannot read /no/such/T.CFG: Error reading file\n"},
      {{"close", "A:X.GED", nullptr}, 4, "talmo: cannot close A:X.GED: Error #4\n"},
      // Both forms in UTF-8, a name of code page 437 too.
      {{"create", "C:CAF\x90.DBF", &fs}, 3, "talmo: cannot create C:CAFÉ.DBF (/home/ann/CAFÉ.DBF): Path not found\n"},
      {{"read", "/no/caf\x82.CFG", &fs}, 100, "talmo: cannot read /no/café.CFG: Error reading file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(IoFailureLine(c.code, c.subject), c.line);
    try {
      ReportIoError(c.code, c.subject);
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.errors, c.line);
    }
  }
}

// What a screen shows of a failure it goes on from.
TEST(IoCheck, TheFailureCarriesItsPiecesForAScreen) {
  HostFileSystem fs([](char) { return std::string("/home/ann"); });
  const ProgramExit create = ExitOf([&] { ReportIoError(3, {"create", "C:\\OUT\\SMITH.DBF", &fs}); });
  EXPECT_EQ(create.message, "Path not found");
  EXPECT_EQ(create.operation, "create");
  EXPECT_EQ(create.file, "C:\\OUT\\SMITH.DBF");
  EXPECT_EQ(create.host_file, "/home/ann/OUT/SMITH.DBF");
  const ProgramExit runtime = ExitOf([&] { RuntimeError(100, {"seek in", "/tmp/X.DBF", &fs}); });
  EXPECT_EQ(runtime.message, "Runtime error 100");
  EXPECT_EQ(runtime.host_file, "");  // the same as the name
  // Both in code page 437 for the screen, and é in both still the same.
  const ProgramExit cp437 = ExitOf([&] { ReportIoError(3, {"create", "C:CAF\x90\\X.DBF", &fs}); });
  EXPECT_EQ(cp437.file, "C:CAF\x90\\X.DBF");
  EXPECT_EQ(cp437.host_file, "/home/ann/CAF\x90/X.DBF");
  const ProgramExit no_drive = ExitOf([&] { ReportIoError(3, {"create", "/no/caf\x82.DBF", &fs}); });
  EXPECT_EQ(no_drive.host_file, "");
}

}  // namespace
}  // namespace talmo
