#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The 80x25 text screen in memory: a code page 437 character and an
// attribute byte per cell. Everything the program shows is drawn here; a
// terminal adapter copies it out. Rows and columns count from 1.
namespace talmo {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class CellScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  // Writes characters only, keeping the attributes on screen; clipped at the edges.
  void PutChars(int row, int column, std::string_view text);
  // Writes one character, keeping the attribute, through a cell index from
  // IndexOf (nothing for -1, a cell off the screen): the progress window
  // finds its cells once and then writes only the digits that change.
  void PutCharAt(int index, std::uint8_t ch) {
    if (index >= 0) cells_[static_cast<std::size_t>(index)].ch = ch;
    ++version_;
  }
  // Writes characters from a cell index from IndexOf (nothing for -1); the
  // text must end on the same row.
  void PutCharsAt(int index, std::string_view text) {
    if (index >= 0)
      for (char c : text) cells_[static_cast<std::size_t>(index++)].ch = static_cast<std::uint8_t>(c);
    ++version_;
  }
  static int IndexOf(int row, int column) { return Inside(row, column) ? (row - 1) * kColumns + (column - 1) : -1; }
  // Writes `count` copies of one character, keeping attributes.
  void PutRepeated(int row, int column, int count, std::uint8_t ch);
  // Writes characters with an attribute.
  void PutText(int row, int column, std::string_view text, std::uint8_t attr);
  // Sets the attribute of `count` cells from (row, column), keeping the characters.
  void SetAttributes(int row, int column, int count, std::uint8_t attr);
  void Clear(std::uint8_t attr = 0x07);

  Cell At(int row, int column) const;
  void Set(int row, int column, Cell cell);
  // The characters of one row, 80 bytes of code page 437.
  std::string RowText(int row) const;
  // Counts writes, so a terminal adapter can tell when to redraw.
  std::uint64_t Version() const { return version_; }

  // The text cursor: where typing goes in a field, hidden everywhere else.
  struct Cursor {
    bool visible = false;
    int row = 1;
    int column = 1;
    bool operator==(const Cursor&) const = default;
  };
  void ShowCursorAt(int row, int column) {
    cursor_ = {true, row, column};
    ++version_;
  }
  void HideCursor() {
    cursor_.visible = false;
    ++version_;
  }
  Cursor CursorState() const { return cursor_; }

 private:
  static bool Inside(int row, int column) { return row >= 1 && row <= kRows && column >= 1 && column <= kColumns; }
  Cell& CellAt(int row, int column) { return cells_[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))]; }

  std::array<Cell, kRows * kColumns> cells_{};
  std::uint64_t version_ = 0;
  Cursor cursor_;
};

}  // namespace talmo
