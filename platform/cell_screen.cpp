#include "platform/cell_screen.h"

namespace talmo {

void CellScreen::PutChars(int row, int column, std::string_view text) {
  for (char c : text) {
    if (Inside(row, column)) CellAt(row, column).ch = static_cast<std::uint8_t>(c);
    ++column;
  }
  ++version_;
}

void CellScreen::PutRepeated(int row, int column, int count, std::uint8_t ch) {
  for (int i = 0; i < count; ++i, ++column)
    if (Inside(row, column)) CellAt(row, column).ch = ch;
  ++version_;
}

void CellScreen::PutText(int row, int column, std::string_view text, std::uint8_t attr) {
  for (char c : text) {
    if (Inside(row, column)) CellAt(row, column) = {static_cast<std::uint8_t>(c), attr};
    ++column;
  }
  ++version_;
}

void CellScreen::SetAttributes(int row, int column, int count, std::uint8_t attr) {
  for (int i = 0; i < count; ++i, ++column)
    if (Inside(row, column)) CellAt(row, column).attr = attr;
  ++version_;
}

void CellScreen::Clear(std::uint8_t attr) {
  cells_.fill(Cell{' ', attr});
  ++version_;
}

Cell CellScreen::At(int row, int column) const {
  if (!Inside(row, column)) return {};
  return cells_[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
}

void CellScreen::Set(int row, int column, Cell cell) {
  if (Inside(row, column)) CellAt(row, column) = cell;
  ++version_;
}

std::string CellScreen::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= kColumns; ++column) text += static_cast<char>(At(row, column).ch);
  return text;
}

}  // namespace talmo
