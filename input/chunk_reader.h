#pragma once

#include <cstddef>
#include <vector>

#include "input/line_chunk.h"

// Reads the open input, before any line of it is read, in chunks of whole
// lines (line_chunk.h) of about a given size, for threads that cut and walk
// them. A chunk is cut where the line cutter says the last whole line ends;
// a character 26 ends the input, as it does for the line reading.
namespace talmo {

class InputChannel;

class ChunkReader {
 public:
  // Chunks of at least `chunk_bytes`, and at least twice the longest line.
  ChunkReader(InputChannel& input, std::size_t chunk_bytes);

  // Fills `chunk` (which may hold an earlier chunk's bytes) with the next
  // lines; false when the input has ended. A reading failure is the
  // program's end with an I/O message.
  bool Fill(LineChunk& chunk);

 private:
  // Reads up to `wanted` bytes into `to`.
  std::size_t Read(char* to, std::size_t wanted);
  // `bytes` hold one line from its start, longer than kMaxText characters,
  // with no line end: answers the chunk's size with what the cutter needs
  // of it (LineCutter::kLongLineKept) and its line end, and what was read
  // after that, following them.
  std::size_t SkipLongLine(char* bytes);

  InputChannel& input_;
  const std::size_t chunk_bytes_;
  std::vector<char> carry_;  // the bytes read after the last chunk's last whole line
};

}  // namespace talmo
