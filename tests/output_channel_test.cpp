#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "output/byte_sink.h"
#include "output/output_channel.h"
#include "platform/host_file_system.h"
#include "platform/io_check.h"
#include "platform/program_exit.h"
#include "test_support.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/memory_file_system.h"

namespace talmo {
namespace {

using test::ExitOf;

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
    EXPECT_BYTES_EQ(text.substr(0, 255) + c.end, sink.Bytes());
  }
}

// One script of puts and seeks, played on the file channel and on memory:
// both must end with the same bytes.
struct Step {
  std::int64_t seek;  // -1: put `bytes` instead
  std::string bytes;
  // Not 0: `bytes` are laid out in a room of this size and committed, the
  // rest of the room and its slack written over with what must not be put.
  std::size_t room = 0;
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
    if (s.room > 0) {
      char* const room = sink.Room(s.room);
      std::memcpy(room, s.bytes.data(), s.bytes.size());
      std::memset(room + s.bytes.size(), '#', s.room - s.bytes.size() + ByteSink::kRoomSlack);
      sink.Commit(s.bytes.size());
    } else {
      sink.Put(s.bytes);
    }
    if (expected.size() < at + s.bytes.size()) expected.resize(at + s.bytes.size());
    expected.replace(at, s.bytes.size(), s.bytes);
    at += s.bytes.size();
  }
  return expected;
}

// Bytes that differ from place to place, so a block written at the wrong
// offset or twice shows.
std::string Pattern(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  return bytes;
}

constexpr std::size_t kBuffer = OutputChannel::kBufferSize;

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
  // Rows laid out in rooms far larger than themselves, as writers ask for
  // their longest row, among puts.
  std::vector<Step> rooms;
  for (int i = 0; i < 20000; ++i) {
    rooms.push_back({-1, "row " + std::to_string(i) + ",", 5000});
    if (i % 7 == 0) rooms.push_back({-1, "put;"});
  }
  rooms.push_back({4, ""});
  rooms.push_back({-1, "head", 4});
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
      {"seek back into buffers handed to the writer, then past them",
       {{-1, Pattern(kBuffer * 3 + 500, 1)},
        {kBuffer + 7, ""},
        {-1, Pattern(3000, 2)},
        {static_cast<std::int64_t>(kBuffer * 3 + 100), ""},
        {-1, Pattern(kBuffer * 2, 3)}}},
      {"rows in rooms across buffer refills, then a seek", rooms},
      {"a room larger than any buffer",
       {{-1, "start"}, {-1, Pattern(kBuffer + 5, 8), kBuffer + 10}, {-1, "end", 3}, {-1, "put"}}},
      {"a room that just fits, then one that does not",
       {{-1, Pattern(kBuffer - 100, 9)}, {-1, Pattern(100, 10), 100}, {-1, Pattern(50, 11), 60}}},
      {"big puts between buffered ones",
       {{-1, Pattern(kBuffer - 1, 4)},
        {-1, Pattern(5, 5)},
        {-1, Pattern(kBuffer * 2 + 3, 6)},
        {-1, Pattern(kBuffer / 2, 7)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    HostFileSystem fs([&dir](char) { return dir.Path(); });
    OutputChannel out(fs);
    ASSERT_EQ(out.Create("A:OUT.DBF"), 0);
    std::string expected = Play(out, c.steps);
    ASSERT_EQ(out.Close(), 0);
    EXPECT_BYTES_EQ(expected, test::ReadFile(dir / "OUT.DBF"));
    MemorySink memory;
    Play(memory, c.steps);
    EXPECT_BYTES_EQ(expected, memory.Bytes());
  }
}

TEST(OutputChannel, CreateEmptiesAnExistingFile) {
  test::TempDir dir;
  test::WriteFile(dir / "OUT.TXT", "old contents that are longer");
  HostFileSystem fs([&dir](char) { return dir.Path(); });
  OutputChannel out(fs);
  ASSERT_EQ(out.Create("A:out.txt"), 0);
  out.Put("new");
  ASSERT_EQ(out.Close(), 0);
  EXPECT_EQ(test::ReadFile(dir / "OUT.TXT"), "new");
  EXPECT_FALSE(out.IsOpen());
}

TEST(OutputChannel, FullDiskIsReportedBeforeTheProgramGoesOn) {
  test::TempDir dir;
  HostFileSystem fs([&dir](char) { return dir.Path(); });
  test::FileSizeLimit full(0);
  {
    // A few bytes: the failure comes at the latest when the file is closed.
    OutputChannel out(fs);
    ASSERT_EQ(out.Create("A:FULL.TXT"), 0);
    out.Put("abc");
    EXPECT_EQ(out.Close(), 101);
  }
  {
    OutputChannel out(fs);
    ASSERT_EQ(out.Create("A:FULL.TXT"), 0);
    ProgramExit exit = ExitOf([&] {
      for (int i = 0; i < 100000; ++i) out.Put("a record of some length\r\n");
      out.Seek(0);
    });
    EXPECT_EQ(exit.output, "Error writing file\n\n");
    EXPECT_EQ(exit.status, 101);
  }
}

// Puts of every size, some bigger than a buffer, over two files in a row
// (the writer thread ends at the first Close and starts again). Between the
// puts the input is read from the same file system, as a conversion does
// while the writer writes.
void WriteTwoFilesWhileReading(FileSystem& fs, const MemoryFileSystem& disk, const std::string& input) {
  OutputChannel out(fs);
  for (const char* name : {"A:ONE.DAT", "A:TWO.DAT"}) {
    SCOPED_TRACE(name);
    FileHandle in = -1;
    ASSERT_EQ(fs.OpenRead("A:IN.GED", in), 0);
    std::string read;
    ASSERT_EQ(out.Create(name), 0);
    std::string expected;
    std::uint32_t seed = static_cast<unsigned char>(name[2]);
    while (expected.size() < 12 * kBuffer) {
      seed = seed * 1664525u + 1013904223u;
      std::size_t size = (seed >> 8) % 97 == 0 ? kBuffer + (seed >> 16) % 1000 : (seed >> 12) % 3000;
      std::string bytes = Pattern(size, seed);
      out.Put(bytes);
      expected += bytes;
      char chunk[700];
      std::size_t got = 0;
      ASSERT_EQ(fs.Read(in, chunk, sizeof chunk, got), 0);
      read.append(chunk, got);
    }
    ASSERT_EQ(out.Close(), 0);
    ASSERT_EQ(fs.Close(in), 0);
    EXPECT_TRUE(read == input.substr(0, read.size()));
    ASSERT_NE(disk.Find(name), nullptr);
    EXPECT_TRUE(*disk.Find(name) == expected) << "the file differs from what was put";
  }
}

TEST(OutputChannel, ManyBuffersAreByteExactWhileTheInputIsRead) {
  MemoryFileSystem disk;
  const std::string input = Pattern(2 * 1024 * 1024, 8);
  disk.SetFile("A:IN.GED", input);
  {
    SCOPED_TRACE("memory file system");
    WriteTwoFilesWhileReading(disk, disk, input);
  }
  {
    SCOPED_TRACE("failing file system, no fault armed");
    FaultyFileSystem faulty(disk);
    WriteTwoFilesWhileReading(faulty, disk, input);
  }
  EXPECT_EQ(disk.OpenHandles(), 0u);
}

TEST(OutputChannel, FailedBackgroundWriteIsReportedOnceAndNothingMoreIsWritten) {
  // Puts of 1 KiB fill each buffer exactly; buffer k is handed to the writer
  // by put 256 * k. A few buffers may wait for the writer, so a failure is
  // reported by one of the next few hand-overs.
  const std::size_t per_buffer = kBuffer / 1024;
  const std::string piece = Pattern(1024, 9);
  enum class Then { kPutMore, kClose, kSeek };
  struct Case {
    const char* what;
    int failing_write;
    std::size_t puts;
    Then then;
    std::size_t failing_put;  // for kPutMore: the first put that can report it
  };
  const Case cases[] = {
      {"at the next hand-over", 3, 10 * per_buffer, Then::kPutMore, 4 * per_buffer},
      {"at close", 2, 2 * per_buffer + 10, Then::kClose, 0},
      {"at seek, before seeking", 2, 2 * per_buffer + 10, Then::kSeek, 0},
      {"the last write, made by close", 3, 2 * per_buffer + 10, Then::kClose, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem disk;
    disk.SetFile("A:OUT.DBF", "earlier");
    FaultyFileSystem fs(disk);
    fs.Add({FileOp::kWrite, c.failing_write, 101, "OUT"});
    {
      OutputChannel out(fs);
      ASSERT_EQ(out.Create("A:OUT.DBF"), 0);
      std::size_t reached = 0;
      ProgramExit exit;
      if (c.then == Then::kPutMore) {
        exit = ExitOf([&] {
          for (; reached < c.puts; ++reached) out.Put(piece);
        });
        EXPECT_GE(reached, c.failing_put);
        EXPECT_LE(reached, c.failing_put + OutputChannel::kMaxWaiting * per_buffer);
        EXPECT_EQ(reached % per_buffer, 0u) << "reported by a hand-over";
      } else {
        for (std::size_t i = 0; i < c.puts; ++i) out.Put(piece);
        if (c.then == Then::kClose) {
          exit = ExitOf([&] {
            const int code = out.Close();
            CheckIo(code, out.Subject(out.FailedCloseOperation()));
          });
        } else {
          exit = ExitOf([&] { out.Seek(0); });
          EXPECT_EQ(fs.Calls(FileOp::kSeek), 0);
        }
      }
      EXPECT_EQ(exit.output, "Error writing file\n\n");
      EXPECT_EQ(exit.errors, "talmo: cannot write A:OUT.DBF: Error writing file\n") << "a write, at close too";
      EXPECT_EQ(exit.status, 101);
      EXPECT_EQ(out.Close(), c.then == Then::kClose ? 0 : 101);
    }
    // No retry and no later write, not even by the destructor; the new
    // file is removed once, and the earlier one is left as it was.
    EXPECT_EQ(fs.Calls(FileOp::kWrite), c.failing_write);
    EXPECT_EQ(fs.Calls(FileOp::kRemove), 1);
    EXPECT_EQ(fs.Calls(FileOp::kRename), 0);
    EXPECT_EQ(*disk.Find("A:OUT.DBF"), "earlier");
    EXPECT_EQ(disk.FileNames(), std::vector<std::string>{"A:\\OUT.DBF"});
    EXPECT_EQ(disk.OpenHandles(), 0u);
  }
}

TEST(OutputChannel, ChannelEndingEarlyLeavesTheEarlierFile) {
  // The destructor runs when the program ends through an exception; it
  // waits for the writer and removes the new file, unfinished.
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"buffers in flight and a partial one", {{-1, Pattern(kBuffer * 4 + 123, 11)}}},
      {"after a seek back", {{-1, Pattern(kBuffer * 2 + 50, 12)}, {10, ""}, {-1, Pattern(100, 13)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem disk;
    disk.SetFile("A:OUT.DAT", "earlier");
    try {
      OutputChannel out(disk);
      ASSERT_EQ(out.Create("A:OUT.DAT"), 0);
      for (const Step& s : c.steps) {
        if (s.seek >= 0) out.Seek(s.seek);
        for (std::size_t at = 0; at < s.bytes.size(); at += 1000) out.Put(std::string_view(s.bytes).substr(at, 1000));
      }
      throw ProgramExit{3, "elsewhere\n", ""};
    } catch (const ProgramExit&) {
    }
    EXPECT_EQ(*disk.Find("A:OUT.DAT"), "earlier");
    EXPECT_EQ(disk.FileNames(), std::vector<std::string>{"A:\\OUT.DAT"});
    EXPECT_EQ(disk.OpenHandles(), 0u);
  }
}

}  // namespace
}  // namespace talmo
