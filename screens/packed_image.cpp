#include "screens/packed_image.h"

#include <algorithm>
#include <cstddef>

namespace talmo {

namespace {

// Reads a stream front to back; Next fails instead of reading past the end.
class StreamReader {
 public:
  explicit StreamReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Next(std::uint8_t& out) {
    if (at_ >= bytes_.size()) return false;
    out = bytes_[at_++];
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

void PutWord(std::vector<std::uint8_t>& out, std::size_t offset, int value) {
  out[offset] = static_cast<std::uint8_t>(value & 0xFF);
  out[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// A run of up to 256 cells as its count byte, 256 being 0.
std::uint8_t CountByte(int cells) { return static_cast<std::uint8_t>(cells & 0xFF); }

}  // namespace

std::uint16_t PackedImage::Word(std::size_t offset) const {
  if (offset + 2 > bytes_.size()) return 0;
  return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
}

bool PackedImage::HasHeader() const { return bytes_.size() >= kHeaderSize && AttributeStreamStart() >= kHeaderSize; }

std::span<const std::uint8_t> PackedImage::CharacterStream() const {
  if (!HasHeader()) return {};
  std::size_t end = std::min(AttributeStreamStart(), bytes_.size());
  return bytes_.subspan(kHeaderSize, end - kHeaderSize);
}

std::span<const std::uint8_t> PackedImage::AttributeStream() const {
  if (!HasHeader() || AttributeStreamStart() >= bytes_.size()) return {};
  return bytes_.subspan(AttributeStreamStart());
}

void ShowPackedImage(CellScreen& screen, std::span<const std::uint8_t> bytes) {
  PackedImage image(bytes);
  if (!image.HasHeader()) return;
  StreamReader characters(image.CharacterStream());
  StreamReader attributes(image.AttributeStream());

  // Both counters are 8 bits wide and start at 1, so the first cell reads
  // the first entry of each stream; a count of 0 thus lasts 256 cells.
  std::uint8_t char_count = 1;
  std::uint8_t attr_count = 1;
  std::uint8_t ch = 0;
  std::uint8_t attr = 0;
  const int cells_per_row = image.RowBytes() / 2;
  int row_start = image.StartOffset();
  for (int row = 0; row < image.Rows(); ++row, row_start += PackedImage::kScreenRowBytes) {
    int position = row_start;
    for (int cell = 0; cell < cells_per_row; ++cell, position += 2) {
      // The page is linear memory: a row running past column 80 goes on in
      // the next screen row, but nothing goes below the last one.
      if (position % 2 != 0 || position + 2 > PackedImage::kPageBytes) return;
      --char_count;
      --attr_count;
      if (char_count == 0) {
        if (!characters.Next(ch)) return;
        char_count = 1;
        if (PackedImage::IsRunCharacter(ch) && !characters.Next(char_count)) return;
      }
      if (attr_count == 0) {
        if (!attributes.Next(attr) || !attributes.Next(attr_count)) return;
      }
      if (ch == PackedImage::kTransparentChar && attr == PackedImage::kTransparentAttr) continue;
      const int index = position / 2;
      screen.Set(index / CellScreen::kColumns + 1, index % CellScreen::kColumns + 1, Cell{ch, attr});
    }
  }
}

std::vector<std::uint8_t> PackScreenImage(std::span<const Cell> cells, int start_row, int start_column, int width,
                                          int height) {
  if (width < 1 || height < 1 || start_row < 1 || start_column < 1 || start_row + height - 1 > CellScreen::kRows ||
      start_column + width - 1 > CellScreen::kColumns || cells.size() != static_cast<std::size_t>(width * height))
    return {};

  std::vector<std::uint8_t> chars;
  for (std::size_t i = 0; i < cells.size();) {
    const std::uint8_t ch = cells[i].ch;
    chars.push_back(ch);
    if (!PackedImage::IsRunCharacter(ch)) {
      ++i;
      continue;
    }
    int run = 0;
    while (i < cells.size() && cells[i].ch == ch && run < 256) ++run, ++i;
    chars.push_back(CountByte(run));
  }

  std::vector<std::uint8_t> attrs;
  for (std::size_t i = 0; i < cells.size();) {
    const std::uint8_t attr = cells[i].attr;
    int run = 0;
    while (i < cells.size() && cells[i].attr == attr && run < 256) ++run, ++i;
    attrs.push_back(attr);
    // The last pair says 0: it lasts to the end of the picture whatever
    // is left, as in the stored banners.
    attrs.push_back(i == cells.size() ? 0 : CountByte(run));
  }

  std::vector<std::uint8_t> out(PackedImage::kHeaderSize, 0);
  PutWord(out, 0, (start_row - 1) * PackedImage::kScreenRowBytes + (start_column - 1) * 2);
  PutWord(out, 2, width * 2);
  PutWord(out, 4, height);
  PutWord(out, 6, width * 2 * height);
  PutWord(out, 14, static_cast<int>(PackedImage::kHeaderSize - 14 + chars.size()));
  out.insert(out.end(), chars.begin(), chars.end());
  out.insert(out.end(), attrs.begin(), attrs.end());
  return out;
}

}  // namespace talmo
