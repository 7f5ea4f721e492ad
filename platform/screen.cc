/*
 * Keeps the cells in one row-major array, which index() addresses from 1-based rows and columns.
 * Plain writes and the scrolling channel share the cursor and the writing attribute, but only the
 * channel sets pending_wrap_, which puts off a wrap until another character comes. Changes to
 * cells or the cursor raise generation_, which the renderer compares with the value it last sent.
 */
#include "platform/screen.h"

#include <algorithm>

namespace platform {

std::uint8_t make_attribute(int fg, int bg) {
  // C++ % keeps the sign, hence the second fold: fg -1 becomes 31, colour 15 blinking.
  const int f = ((fg % 32) + 32) % 32;
  const int b = ((bg % 8) + 8) % 8;
  const int blink = f >= 16 ? 0x80 : 0;
  return static_cast<std::uint8_t>((f % 16) | (b << 4) | blink);
}

Screen::Screen() {
  cells_.fill(Cell{});
}

void Screen::locate(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
  pending_wrap_ = false;
  ++generation_;
}

void Screen::show_cursor(bool visible) {
  if (cursor_visible_ != visible) {
    cursor_visible_ = visible;
    ++generation_;
  }
}

void Screen::write_char(std::uint8_t ch) {
  cells_[index(row_, col_)] = Cell{ch, attr_};
  if (col_ < kCols) ++col_;
  ++generation_;
}

void Screen::write(std::string_view text) {
  for (char c : text) {
    // Read before the write, because the cursor is in column 80 after filling column 79 as well as
    // after filling column 80.
    const bool last = col_ == kCols;
    write_char(static_cast<std::uint8_t>(c));
    if (last) break;
  }
}

void Screen::put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return;
  cells_[index(row, col)] = Cell{ch, attr};
  ++generation_;
}

std::string Screen::text(int row, int col, int width) const {
  std::string out;
  for (int c = col; c < col + width && c <= kCols; ++c)
    out.push_back(static_cast<char>(char_at(row, c)));
  return out;
}

void Screen::clear() {
  cells_.fill(Cell{' ', attr_});
  row_ = 1;
  col_ = 1;
  pending_wrap_ = false;
  ++generation_;
}

void Screen::keep_scrolled_rows(bool keep) {
  keep_scrolled_ = keep;
  std::deque<Row>().swap(scrolled_);
}

void Screen::scroll_up() {
  if (keep_scrolled_) {
    Row& top = scrolled_.emplace_back();
    std::copy(cells_.begin(), cells_.begin() + kCols, top.begin());
  }
  // The ranges overlap, which std::copy allows because the destination starts before the source.
  std::copy(cells_.begin() + kCols, cells_.begin() + kScrollRows * kCols, cells_.begin());
  std::fill(cells_.begin() + (kScrollRows - 1) * kCols, cells_.begin() + kScrollRows * kCols,
            Cell{' ', attr_});
  ++generation_;
}

void Screen::scroll_newline() {
  pending_wrap_ = false;
  col_ = 1;
  if (row_ >= kScrollRows) {
    row_ = kScrollRows;
    scroll_up();
  } else {
    ++row_;
  }
  ++generation_;
}

void Screen::scroll_write(std::string_view text) {
  if (row_ > kScrollRows) row_ = kScrollRows;
  for (char c : text) {
    if (c == '\r') {
      // After a full row this moves down once, not twice, since scroll_newline() clears the
      // pending wrap.
      scroll_newline();
      continue;
    }
    if (pending_wrap_) scroll_newline();
    cells_[index(row_, col_)] = Cell{static_cast<std::uint8_t>(c), attr_};
    if (col_ < kCols) {
      ++col_;
    } else {
      pending_wrap_ = true;
    }
    ++generation_;
  }
}

}  // namespace platform
