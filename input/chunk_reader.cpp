#include "input/chunk_reader.h"

#include <algorithm>
#include <cstring>

#include "input/input_channel.h"
#include "input/line_cutter.h"
#include "platform/io_check.h"

namespace talmo {

ChunkReader::ChunkReader(InputChannel& input, std::size_t chunk_bytes)
    : input_(input), chunk_bytes_(std::max(chunk_bytes, 2 * kMaxText)) {}

bool ChunkReader::Fill(LineChunk& chunk) {
  // Room for a chunk's worth and a few bytes after a last line end, beside
  // what the last chunk left over.
  chunk.Reserve(std::max(chunk_bytes_ + kMaxText + 2, carry_.size() + chunk_bytes_));
  char* bytes = chunk.bytes.data();
  std::copy(carry_.begin(), carry_.end(), bytes);
  std::size_t size = carry_.size();
  carry_.clear();
  for (;;) {
    while (size < chunk_bytes_ && !input_.RawEnded()) size += Read(bytes + size, chunk_bytes_ - size);
    if (input_.RawEnded()) break;
    // A line end byte at the very end may pair with the byte after it, so
    // the chunk reads on until it ends in a byte of a line.
    while (IsLineEndByte(bytes[size - 1]) && !input_.RawEnded() && size < chunk.Capacity())
      size += Read(bytes + size, 1);
    if (input_.RawEnded()) break;
    if (const std::size_t cut = LineCutter::WholeLinesEnd(bytes, size); cut > 0) {
      carry_.assign(bytes + cut, bytes + size);
      size = cut;
      break;
    }
    // One line fills the whole chunk: the rest of it is dropped.
    size = SkipLongLine(bytes);
  }
  chunk.size = size;
  // A chunk taken back may hold an earlier chunk's bytes there.
  std::memset(bytes + size, 0, LineChunk::kScanRoom);
  return size > 0;
}

std::size_t ChunkReader::Read(char* to, std::size_t wanted) {
  std::size_t got = 0;
  CheckIo(input_.ReadRaw(to, wanted, got), input_.Subject("read"));
  return got;
}

std::size_t ChunkReader::SkipLongLine(char* bytes) {
  char* const rest = bytes + LineCutter::kLongLineKept;
  for (;;) {
    const std::size_t got = input_.RawEnded() ? 0 : Read(rest, chunk_bytes_ - LineCutter::kLongLineKept);
    if (got == 0) return LineCutter::kLongLineKept;  // the input ends inside the line
    if (const char* found = FindLineEnd(rest, got)) {
      const std::size_t from = static_cast<std::size_t>(found - rest);
      std::memmove(rest, rest + from, got - from);
      return LineCutter::kLongLineKept + got - from;
    }
  }
}

}  // namespace talmo
