#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/cell_screen.h"

// A packed screen image: a rectangle of cells stored as two run-length
// streams, one of characters and one of attributes. The layout, all numbers
// little-endian:
//
//   0  StartOffset   byte offset of the top-left cell in the 4000-byte page
//   2  RowBytes      twice the width in cells
//   4  Rows          height in rows
//   6  8 bytes       not read when showing; the first word is RowBytes x Rows
//  14  AttributeStreamOffset  from this field to the attribute stream
//  16  character stream: one byte a cell, except that 0x00, 0x20, 0xC4 and
//      0xCD are followed by a count of cells (0 meaning 256)
//      attribute stream: (attribute, count) pairs, 0 again meaning 256
//
// Runs of both streams go on across row ends. A cell of character 0xB0 with
// attribute 0x65 is transparent: the screen keeps what it had there.
namespace talmo {

class PackedImage {
 public:
  static constexpr std::size_t kHeaderSize = 16;
  static constexpr int kPageBytes = CellScreen::kRows * CellScreen::kColumns * 2;
  static constexpr int kScreenRowBytes = CellScreen::kColumns * 2;
  static constexpr std::uint8_t kTransparentChar = 0xB0;
  static constexpr std::uint8_t kTransparentAttr = 0x65;

  // The bytes are not copied and must outlive the view.
  explicit PackedImage(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // False when the bytes are too short for the header or the attribute
  // stream would start inside it.
  bool HasHeader() const;
  std::uint16_t StartOffset() const { return Word(0); }
  std::uint16_t RowBytes() const { return Word(2); }
  std::uint16_t Rows() const { return Word(4); }
  std::uint16_t UnpackedSize() const { return Word(6); }
  std::uint16_t AttributeStreamOffset() const { return Word(14); }

  // The two streams; the character stream ends where the attribute stream
  // begins. Both empty without a header.
  std::span<const std::uint8_t> CharacterStream() const;
  std::span<const std::uint8_t> AttributeStream() const;

  // Whether a character byte is followed by a count byte.
  static bool IsRunCharacter(std::uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xC4 || ch == 0xCD; }

 private:
  std::uint16_t Word(std::size_t offset) const;
  std::size_t AttributeStreamStart() const { return 14 + std::size_t{AttributeStreamOffset()}; }

  std::span<const std::uint8_t> bytes_;
};

// Unpacks the image onto the screen, cell by cell from StartOffset. A
// malformed image stops cleanly: at the first stream entry that is missing,
// or at the first cell that would fall outside the page.
void ShowPackedImage(CellScreen& screen, std::span<const std::uint8_t> image);

// Packs `width` x `height` cells, given row by row, into an image whose
// top-left cell is at (start_row, start_column). Empty when the cell count
// does not match or the rectangle does not fit the page.
std::vector<std::uint8_t> PackScreenImage(std::span<const Cell> cells, int start_row, int start_column, int width,
                                          int height);

}  // namespace talmo
