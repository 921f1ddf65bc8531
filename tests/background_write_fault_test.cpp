#include <gtest/gtest.h>

#include <string>

#include "config/config_file.h"
#include "config/settings.h"
#include "output/output_channel.h"
#include "test_support.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/memory_file_system.h"

// A disk that fails while the output channel's writer thread writes a full
// buffer in the background, in the middle of a conversion of a large file.
namespace talmo {
namespace {

using test::BatchOutcome;
using test::RunBatchOn;
using test::Sample;

// The sample's records many times over, between its header and its trailer.
std::string LargeExtract() {
  const std::string sample = Sample("SMITH.GED");
  const std::size_t body = sample.find("0 @I1@");
  const std::size_t trailer = sample.find("0 TRLR");
  std::string bytes = sample.substr(0, body);
  while (bytes.size() < 12 * OutputChannel::kBufferSize) bytes += sample.substr(body, trailer - body);
  return bytes + sample.substr(trailer);
}

void PutFiles(MemoryFileSystem& disk, const std::string& config, const std::string& large) {
  disk.SetFile("A:\\TALMO.CFG", config);
  disk.SetFile("A:\\BIG.GED", large);
  disk.SetFile("A:\\KOWALSKI.GED", Sample("KOWALSKI.GED"));
}

TEST(FailingDisk, FailedBackgroundWriteEndsTheRunBeforeTheNextFile) {
  Settings settings;
  SetDefaults(settings);
  settings.OutputType = kOutputDelimitedText;
  const std::string config = EncodeConfiguration(settings);
  const std::string large = LargeExtract();

  MemoryFileSystem clean;
  PutFiles(clean, config, large);
  ASSERT_EQ(RunBatchOn(clean).status, 0);
  const std::string full = *clean.Find("A:BIG.TXT");
  ASSERT_GT(full.size(), 3 * OutputChannel::kBufferSize) << "the output must fill several buffers";

  MemoryFileSystem disk;
  PutFiles(disk, config, large);
  disk.SetFile("A:\\BIG.TXT", "the earlier output");
  FaultyFileSystem fs(disk);
  fs.Add({FileOp::kWrite, 2, kIoWriteError, "BIG.TXT"});
  BatchOutcome outcome = RunBatchOn(fs);
  EXPECT_EQ(outcome.output, "Error writing file\n\n");
  EXPECT_EQ(outcome.status, 101);
  EXPECT_EQ(fs.FaultsFired(), 1);
  // Not tried again, nothing written after it; the conversion may read on
  // until the next hand-over, but no other file is opened or created.
  EXPECT_EQ(fs.Calls(FileOp::kWrite, "BIG.TXT"), 2);
  EXPECT_EQ(fs.CallsOn("KOWALSKI"), 0);
  for (std::size_t i = static_cast<std::size_t>(fs.FirstFailureAt()) + 1; i < fs.Log().size(); ++i) {
    const FileCall& call = fs.Log()[i];
    EXPECT_TRUE(call.op == FileOp::kClose || call.op == FileOp::kRemove ||
                (call.op == FileOp::kRead && call.name.find("BIG.GED") != std::string::npos))
        << "call " << i << " on " << call.name;
  }
  // The earlier output is left as it was, and so are the inputs.
  EXPECT_EQ(*disk.Find("A:BIG.TXT"), "the earlier output");
  EXPECT_EQ(disk.FileNames().size(), 4u) << "a temporary is left";
  EXPECT_TRUE(*disk.Find("A:BIG.GED") == large);
  EXPECT_EQ(*disk.Find("A:TALMO.CFG"), config);
  EXPECT_EQ(disk.OpenHandles(), 0u);
}

}  // namespace
}  // namespace talmo
