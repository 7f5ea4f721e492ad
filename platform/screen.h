// The screen model: 25 rows × 80 columns of cells, each a character byte in
// code page 437 and an attribute byte (foreground bits 0–3, background bits
// 4–6, blink bit 7). The program writes and reads cells here only; a terminal
// backend shows the model and never reports back what the terminal holds.
//
// Rows and columns count from 1. Writing at the cursor stops at column 80:
// what would fall beyond it is dropped and the cursor stays in column 80.
// The scrolling channel is the exception: it wraps and scrolls rows 1–24,
// leaving row 25 in place.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr int kScrollRows = 24;  // rows 1–24 scroll; row 25 stays

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// fg 0–15, or 16–31 for the same colour blinking; bg 0–7. Values outside
// those ranges are folded into them (fg modulo 32, bg modulo 8).
std::uint8_t make_attribute(int fg, int bg);

class Screen {
 public:
  Screen();

  void set_colours(int fg, int bg) { attr_ = make_attribute(fg, bg); }
  void set_attribute(std::uint8_t attr) { attr_ = attr; }
  std::uint8_t attribute() const { return attr_; }

  // Places the cursor; positions outside the screen are clamped to it.
  void locate(int row, int col);
  int row() const { return row_; }
  int col() const { return col_; }
  void show_cursor(bool visible);
  bool cursor_visible() const { return cursor_visible_; }

  // Writes bytes at the cursor in the writing colours and moves the cursor.
  void write(std::string_view text);
  void write_char(std::uint8_t ch);
  // Writes one cell without moving the cursor.
  void put(int row, int col, std::uint8_t ch, std::uint8_t attr);

  const Cell& cell(int row, int col) const { return cells_[index(row, col)]; }
  std::uint8_t char_at(int row, int col) const { return cell(row, col).ch; }
  std::uint8_t attr_at(int row, int col) const { return cell(row, col).attr; }
  // The characters of `width` cells from (row, col) along the row.
  std::string text(int row, int col, int width) const;

  // Every cell becomes a space in the writing colours; the cursor goes home.
  void clear();

  // Scrolling channel: writes at the cursor; code 13 or the end of row moves
  // to column 1 of the next row; past row 24 rows 1–24 move up one row and
  // row 24 is blanked in the writing colours.
  void scroll_write(std::string_view text);
  void scroll_newline();

  // Scroll-back: while kept, every row that the scrolling channel moves off
  // the top of the screen is kept, oldest first, so that what was written
  // can be read again. Starting to keep forgets what was kept before;
  // stopping frees it.
  using Row = std::array<Cell, kCols>;
  void keep_scrolled_rows(bool keep);
  const std::deque<Row>& scrolled_rows() const { return scrolled_; }

  // Changes whenever a cell, the cursor or its visibility changes, so that a
  // renderer can tell whether anything is left to send.
  std::uint64_t generation() const { return generation_; }

 private:
  static int index(int row, int col) { return (row - 1) * kCols + (col - 1); }
  void scroll_up();

  std::array<Cell, kRows * kCols> cells_;
  std::uint8_t attr_ = 0x07;
  int row_ = 1;
  int col_ = 1;
  bool cursor_visible_ = true;
  bool pending_wrap_ = false;  // scrolling channel wrote the last column
  bool keep_scrolled_ = false;
  std::deque<Row> scrolled_;
  std::uint64_t generation_ = 0;
};

}  // namespace platform
