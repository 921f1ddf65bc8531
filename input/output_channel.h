#pragma once

#include <memory>
#include <string_view>

#include "input/byte_sink.h"
#include "platform/file_system.h"

// The output file of a conversion. Bytes are gathered in a buffer and
// written in large blocks; a failed write ends the program (CheckIo) when the
// buffer is written out, which is always before the file is closed and
// before the program goes on to anything else.
namespace talmo {

class OutputChannel final : public ByteSink {
 public:
  explicit OutputChannel(FileSystem& fs);
  ~OutputChannel() override;
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  // Creates (or empties) the file; answers an I/O result code.
  int Create(std::string_view name);
  // Writes out what is buffered and closes; answers an I/O result code.
  int Close();
  bool IsOpen() const { return handle_ >= 0; }

  void Put(std::string_view bytes) override;
  // Writes out the buffer and moves the file position; a failure ends the
  // program with a runtime error, as the unchecked positioning does.
  void Seek(std::int64_t offset) override;

 private:
  int Flush();

  FileSystem& fs_;
  FileHandle handle_ = -1;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace talmo
