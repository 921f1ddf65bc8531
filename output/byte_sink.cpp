#include "output/byte_sink.h"

namespace talmo {

void PutLine(ByteSink& sink, std::string_view text) {
  if (text.size() > 255) text = text.substr(0, 255);
  sink.Put(text);
  if (text.size() <= 253)
    sink.Put("\r\n");
  else if (text.size() == 254)
    sink.Put("\r");
}

void MemorySink::Put(std::string_view bytes) {
  if (position_ == bytes_.size()) {
    bytes_.append(bytes);
  } else {
    if (position_ > bytes_.size()) bytes_.resize(position_, '\0');
    std::size_t overlap = std::min(bytes.size(), bytes_.size() - position_);
    bytes_.replace(position_, overlap, bytes.substr(0, overlap));
    bytes_.append(bytes.substr(overlap));
  }
  position_ += bytes.size();
}

}  // namespace talmo
