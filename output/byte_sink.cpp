#include "output/byte_sink.h"

namespace talmo {

char* ByteSink::MakeRoom(std::size_t size) {
  if (lent_room_.size() < size + kRoomSlack) lent_room_.resize(size + kRoomSlack);
  lent_ = true;
  room_at_ = lent_room_.data();
  room_end_ = room_at_ + (lent_room_.size() - kRoomSlack);
  return room_at_;
}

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
