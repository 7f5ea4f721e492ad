/*
 * Shows a window of kScrollRows lines on what is treated as one run: the rows the screen has
 * scrolled away, then a copy of its live rows. take() turns a key into a new top line, and show()
 * limits and paints it. The count of rows is fixed at construction, so the kept rows must stay
 * unchanged afterwards.
 */
#include "listform/report_scrollback.h"

#include <algorithm>

namespace listing {

namespace scan = platform::scan;

ReportScrollBack::ReportScrollBack(platform::Screen& screen)
    : screen_(screen),
      rows_(screen.scrolled_rows().size() + platform::kScrollRows),
      top_(screen.scrolled_rows().size()) {
  // The copy is needed because show() paints over these very cells.
  for (int r = 0; r < platform::kScrollRows; ++r)
    for (int c = 0; c < platform::kCols; ++c) live_[r][c] = screen.cell(r + 1, c + 1);
}

const platform::Screen::Row& ReportScrollBack::line(std::size_t n) const {
  const auto& kept = screen_.scrolled_rows();
  return n < kept.size() ? kept[n] : live_[n - kept.size()];
}

void ReportScrollBack::show(std::size_t top) {
  // With 10 kept rows last_top() is 10, so Down from there asks for 11 and changes nothing.
  top = std::min(top, last_top());
  if (top == top_) return;
  top_ = top;
  for (int r = 0; r < platform::kScrollRows; ++r) {
    const platform::Screen::Row& row = line(top_ + r);
    for (int c = 0; c < platform::kCols; ++c) screen_.put(r + 1, c + 1, row[c].ch, row[c].attr);
  }
}

bool ReportScrollBack::take(const platform::Key& key) {
  if (!key.is_extended()) {
    show(last_top());
    return false;
  }
  const std::size_t back_page = std::min<std::size_t>(top_, kScrollBackPage);
  switch (key.code) {
    case scan::kUp:
      show(top_ - (top_ > 0 ? 1 : 0));
      return true;
    case scan::kDown:
      show(top_ + 1);
      return true;
    case scan::kPgUp:
      show(top_ - back_page);
      return true;
    case scan::kPgDn:
      show(top_ + kScrollBackPage);
      return true;
    case scan::kHome:
      show(0);
      return true;
    case scan::kEnd:
      show(last_top());
      return true;
    default:
      show(last_top());
      return false;
  }
}

}  // namespace listing
