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

  ByteSink() = default;
  // A copy starts with a window of its own (none): a lent room is not shared.
  ByteSink(const ByteSink&) {}
  ByteSink& operator=(const ByteSink&) { return *this; }
  virtual ~ByteSink() = default;
  virtual void Put(std::string_view bytes) = 0;
  virtual void Seek(std::int64_t offset) = 0;

  // Room for `size` bytes at the write position, and kRoomSlack after them:
  // inline while the window holds it.
  char* Room(std::size_t size) {
    if (size <= static_cast<std::size_t>(room_end_ - room_at_)) [[likely]]
      return room_at_;
    return MakeRoom(size);
  }
  // The first `used` bytes of the room (at most the size asked for) are put.
  void Commit(std::size_t used) {
    if (lent_) [[unlikely]] {
      Put(std::string_view(room_at_, used));
      return;
    }
    room_at_ += used;
  }

 protected:
  // The window: the free room of a sink's own buffer, from room_at_ to
  // room_end_ with kRoomSlack after it, which the sink keeps up to date as
  // it puts bytes there itself. Empty in a sink without a buffer.
  char* room_at_ = nullptr;
  char* room_end_ = nullptr;
  // Room for `size` bytes when the window has less. A sink with a buffer
  // makes it there; one without (the default) is lent a buffer of the
  // base's, which becomes its window for good: Commit puts what was
  // written in it.
  virtual char* MakeRoom(std::size_t size);

 private:
  std::string lent_room_;
  bool lent_ = false;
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
