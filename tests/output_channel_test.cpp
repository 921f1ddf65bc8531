#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/byte_sink.h"
#include "input/output_channel.h"
#include "platform/host_file_system.h"
#include "platform/program_exit.h"
#include "test_support.h"

namespace talmo {
namespace {

TEST(PutLine, TextAndLineEndAreOneTextOfAtMost255Characters) {
  struct Case {
    std::size_t length;
    std::string end;
  };
  const Case cases[] = {{0, "\r\n"}, {3, "\r\n"}, {253, "\r\n"}, {254, "\r"}, {255, ""}, {300, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " characters");
    MemorySink sink;
    std::string text(c.length, 'x');
    PutLine(sink, text);
    EXPECT_BYTES_EQ(text.substr(0, 255) + c.end, sink.bytes());
  }
}

// One script of puts and seeks, played on the file channel and on memory:
// both must end with the same bytes.
struct Step {
  std::int64_t seek;  // -1: put `bytes` instead
  std::string bytes;
};

std::string Play(ByteSink& sink, const std::vector<Step>& steps) {
  std::string expected;
  std::size_t at = 0;
  for (const Step& s : steps) {
    if (s.seek >= 0) {
      sink.Seek(s.seek);
      at = static_cast<std::size_t>(s.seek);
      continue;
    }
    sink.Put(s.bytes);
    if (expected.size() < at + s.bytes.size()) expected.resize(at + s.bytes.size());
    expected.replace(at, s.bytes.size(), s.bytes);
    at += s.bytes.size();
  }
  return expected;
}

TEST(OutputChannel, PutsAndSeeksGiveTheBytesInOrder) {
  const std::string big(700 * 1024, 'B');
  const std::string header = std::string(32, 'H');
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  std::vector<Step> many;
  for (int i = 0; i < 50000; ++i) many.push_back({-1, "record " + std::to_string(i) + "\r\n"});
  many.push_back({4, ""});
  many.push_back({-1, "\x01\x02\x03\x04"});
  const Case cases[] = {
      {"nothing", {}},
      {"empty put", {{-1, ""}}},
      {"small puts", {{-1, "abc"}, {-1, ""}, {-1, "def\r\n"}}},
      {"seek back fills in a count, length kept", {{-1, header + "rows"}, {4, ""}, {-1, "\x10\x00\x00\x00"}}},
      {"seek back then past the end", {{-1, "0123456789"}, {8, ""}, {-1, "ABCD"}}},
      {"seek to the start", {{-1, "0123456789"}, {0, ""}, {-1, "X"}}},
      {"one put bigger than any buffer", {{-1, "start"}, {-1, big}, {-1, "end"}}},
      {"a big put then a seek into it", {{-1, big}, {100, ""}, {-1, "middle"}, {-1, "more"}}},
      {"many small puts across buffer refills, then a seek", many},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    HostFileSystem fs([&dir](char) { return dir.path(); });
    OutputChannel out(fs);
    ASSERT_EQ(out.Create("A:OUT.DBF"), 0);
    std::string expected = Play(out, c.steps);
    ASSERT_EQ(out.Close(), 0);
    EXPECT_BYTES_EQ(expected, test::ReadFile(dir / "OUT.DBF"));
    MemorySink memory;
    Play(memory, c.steps);
    EXPECT_BYTES_EQ(expected, memory.bytes());
  }
}

TEST(OutputChannel, CreateEmptiesAnExistingFile) {
  test::TempDir dir;
  test::WriteFile(dir / "OUT.TXT", "old contents that are longer");
  HostFileSystem fs([&dir](char) { return dir.path(); });
  OutputChannel out(fs);
  ASSERT_EQ(out.Create("A:out.txt"), 0);
  out.Put("new");
  ASSERT_EQ(out.Close(), 0);
  EXPECT_EQ(test::ReadFile(dir / "OUT.TXT"), "new");
  EXPECT_FALSE(out.IsOpen());
}

ProgramExit ExitOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramExit& exit) {
    return exit;
  }
  ADD_FAILURE() << "the program did not end";
  return {};
}

TEST(OutputChannel, FullDiskIsReportedBeforeTheProgramGoesOn) {
  HostFileSystem fs([](char) { return std::string("."); });
  {
    // A few bytes: the failure comes at the latest when the file is closed.
    OutputChannel out(fs);
    ASSERT_EQ(out.Create("/dev/full"), 0);
    out.Put("abc");
    EXPECT_EQ(out.Close(), 101);
  }
  {
    OutputChannel out(fs);
    ASSERT_EQ(out.Create("/dev/full"), 0);
    ProgramExit exit = ExitOf([&] {
      for (int i = 0; i < 100000; ++i) out.Put("a record of some length\r\n");
      out.Seek(0);
    });
    EXPECT_EQ(exit.output, "Error writing file\n\n");
    EXPECT_EQ(exit.status, 101);
  }
}

}  // namespace
}  // namespace talmo
