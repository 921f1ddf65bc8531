#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// Where the writers put their bytes: the output file, or memory in tests.
// Put appends at the write position; Seek moves that position (counted from
// the start of the file) so that following Puts replace bytes from there on.
// Failures end the program inside the sink, so writers never see an error.
//
// A writer that lays out a row in place asks for Room instead: the row is
// written straight where Put would have copied it, then Commit puts its
// first `used` bytes. Nothing else is asked of the sink in between, and the
// room is not valid after the Commit.
namespace talmo {

class ByteSink {
 public:
  // Bytes past the room asked for that a writer may write over (and that
  // are not put): a blank fill or a move of 16 bytes that runs past a row's end.
  static constexpr std::size_t kRoomSlack = 32;

  virtual ~ByteSink() = default;
  virtual void Put(std::string_view bytes) = 0;
  virtual void Seek(std::int64_t offset) = 0;

  // Room for `size` bytes at the write position, and kRoomSlack after them.
  // A sink that keeps no buffer of its own lends one of the base's, which
  // Commit puts.
  virtual char* Room(std::size_t size) {
    if (room_.size() < size + kRoomSlack) room_.resize(size + kRoomSlack);
    return room_.data();
  }
  // The first `used` bytes of the room (at most the size asked for) are put.
  virtual void Commit(std::size_t used) { Put(std::string_view(room_.data(), used)); }

 private:
  std::string room_;  // the room lent, at its largest size so far
};

// Appends the text and CR LF, the two together cut to 255 characters: a
// text of 254 characters gets only the CR, one of 255 no line end at all.
void PutLine(ByteSink& sink, std::string_view text);

// A sink in memory with file semantics for Seek.
class MemorySink final : public ByteSink {
 public:
  void Put(std::string_view bytes) override;
  void Seek(std::int64_t offset) override { position_ = static_cast<std::size_t>(offset); }
  const std::string& Bytes() const { return bytes_; }
  // Hands the bytes over, leaving the sink empty.
  std::string Release() {
    position_ = 0;
    return std::move(bytes_);
  }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

}  // namespace talmo
