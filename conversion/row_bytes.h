#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "output/byte_sink.h"

// The bytes of rows made on a conversion thread by a writer whose rows
// stand alone (config/output_formats.h), kept for the writing thread to
// put into the file as they are, with where each row ends.
namespace talmo {

struct RowBytes {
  std::string bytes;
  std::vector<std::size_t> ends;  // of each row in `bytes`, in order

  // Where row `row` starts (the end of the last for their count).
  std::size_t Start(std::size_t row) const { return row == 0 ? 0 : ends[row - 1]; }
  // The row just written ends here.
  void EndRow() { ends.push_back(bytes.size()); }
  // Empty again, keeping the room.
  void Clear() {
    bytes.clear();
    ends.clear();
  }
};

// The sink a conversion thread's writer puts its rows into: appended to
// the RowBytes of the share at hand. Such a writer never moves back.
class RowBytesSink final : public ByteSink {
 public:
  void Into(RowBytes& rows) { rows_ = &rows; }
  void Put(std::string_view bytes) override { rows_->bytes.append(bytes); }
  void Seek(std::int64_t) override { throw std::logic_error("a writer whose rows stand alone moved back"); }

 private:
  RowBytes* rows_ = nullptr;
};

}  // namespace talmo
