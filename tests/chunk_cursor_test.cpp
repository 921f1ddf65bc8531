#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "conversion/chunk_cursor.h"

// The writing thread's walk over the chunk window: a chunk let go before it
// read it is a fault of the walk, never the end of the file.
namespace talmo {
namespace {

std::shared_ptr<const LineChunk> ChunkOf(std::string_view text) {
  auto chunk = std::make_shared<LineChunk>(text.size());
  std::memcpy(chunk->bytes.data(), text.data(), text.size());
  chunk->size = text.size();
  return chunk;
}

// Chunks 0 to 2 of a file, read and published.
class WritingWalk : public ::testing::Test {
 protected:
  WritingWalk() {
    for (const std::string_view text : {"0 HEAD\r\n", "0 @I1@ INDI\r\n", "0 TRLR\r\n"})
      EXPECT_TRUE(window.Publish(ChunkOf(text)));
    window.Finish();
  }
  ChunkWindow window{4};
  IndexLine line;
};

TEST_F(WritingWalk, AskingWhetherAnythingFollowsAChunkLetGoFails) {
  ChunkCursor writing(window);
  window.ReleaseBefore(2);
  EXPECT_THROW(writing.AtEnd(), std::logic_error);
}

TEST_F(WritingWalk, ReadingOnIntoAChunkLetGoFails) {
  ChunkCursor writing(window);
  ASSERT_FALSE(writing.AtEnd());
  writing.Next(line);
  EXPECT_EQ(line.Rest, "HEAD");
  window.ReleaseBefore(2);
  EXPECT_THROW(
      {
        if (!writing.AtEnd()) writing.Next(line);
      },
      std::logic_error);
}

}  // namespace
}  // namespace talmo
