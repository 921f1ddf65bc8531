#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// Where the writers put their bytes: the output file, or memory in tests.
// Put appends at the write position; Seek moves that position (counted from
// the start of the file) so that following Puts replace bytes from there on.
// Failures end the program inside the sink, so writers never see an error.
namespace talmo {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Put(std::string_view bytes) = 0;
  virtual void Seek(std::int64_t offset) = 0;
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
