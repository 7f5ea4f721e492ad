// Reading a screen report back at its end. The screen report scrolls by far
// faster than anyone reads, so while "END of REPORT..." waits the lines it
// wrote on the screen can be paged through again on rows 1-24 (row 25 keeps
// the message):
//
//   Up, Down      one line back, one line on
//   PgUp, PgDn    a screen back, a screen on (23 lines: one stays in view)
//   Home, End     the first lines of the report, its last lines
//
// Any other key ends the reading with the screen as the report left it, and
// is the key that "END of REPORT..." waited for. The rows come from the
// screen's scroll-back (platform::Screen::keep_scrolled_rows), kept only
// while a screen report runs: about 160 bytes per line, some 5 MB for the
// largest NAME file.
#pragma once

#include <cstddef>

#include "platform/keys.h"
#include "platform/screen.h"

namespace listing {

inline constexpr int kScrollBackPage = platform::kScrollRows - 1;

class ReportScrollBack {
 public:
  // Reads the rows that `screen` kept and its rows 1-24 as they are now.
  explicit ReportScrollBack(platform::Screen& screen);

  // A scroll key moves the view (true); any other key puts the report's
  // last lines back in view and is not taken (false).
  bool take(const platform::Key& key);

  // The line at the top of rows 1-24, from 0 (the first kept) to last_top().
  std::size_t top() const { return top_; }
  std::size_t last_top() const { return rows_ - platform::kScrollRows; }

 private:
  const platform::Screen::Row& line(std::size_t n) const;
  void show(std::size_t top);

  platform::Screen& screen_;
  platform::Screen::Row live_[platform::kScrollRows];  // rows 1-24 at the end
  std::size_t rows_;                                   // kept + 24
  std::size_t top_;
};

}  // namespace listing
