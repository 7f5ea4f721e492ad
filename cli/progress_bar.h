// The progress bar of a command that runs without the form (vzindex, vzsite), on a
// terminal: one line, the phase, the bar and the per cent,
//
//   reading   [##########           ]  47%
//
// as wide as the terminal less its last column, so that it never wraps, and
// drawn over itself after a carriage return. When the terminal changes its
// size the line is cleared and drawn at the new width. A terminal too narrow
// for a bar of kMinBarWidth gets the phase and the per cent alone, cut to
// the width.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace cli {

inline constexpr int kMinBarWidth = 5;
inline constexpr int kUnknownWidthColumns = 80;  // a terminal that does not say

// The line for `done` of `total` steps of `phase` (a word: "reading") on a
// terminal of `columns` columns (0: not known).
std::string progress_line(std::string_view phase, long done, long total, int columns);

class ProgressBar {
 public:
  struct Terminal {
    std::function<void(std::string_view)> write;  // the bytes, sent at once
    std::function<int()> columns;                 // its width now (0: not known)
    std::function<bool()> resized;                // its size changed since asked
  };
  explicit ProgressBar(Terminal terminal);
  // The bar on standard error, following its terminal's size.
  static Terminal standard_error();

  void progress(std::string_view phase, long done, long total);
  // Clears the line, when a bar was drawn.
  void end();

 private:
  Terminal terminal_;
  int columns_ = 0;
  bool shown_ = false;
};

}  // namespace cli
