/*
 * Formats a one-line progress display and redraws it in place through three callbacks, so a test
 * can take the terminal's place. progress() asks for the width only at the first draw or after a
 * reported resize, and keeps it between calls. end() wipes the line and forgets that one was
 * drawn, so the next progress() starts with a fresh width.
 */
#include "cli/progress_bar.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/standard_streams.h"

namespace cli {

namespace {

constexpr int kNameWidth = 9;
// "<name> [" and "] 100%" around the bar.
constexpr int kAroundBar = kNameWidth + 2 + 2 + 4;
// "\r", then erase to the end of the line (ECMA-48 EL).
constexpr std::string_view kClearLine = "\r\x1B[K";

}  // namespace

std::string progress_line(std::string_view phase, long done, long total, int columns) {
  if (columns <= 0) columns = kUnknownWidthColumns;
  const int room = columns - 1;  // the last column stays free: no wrap
  const long percent = total > 0 ? std::min(done, total) * 100 / total : 0;
  char name[16];
  // Padded and cut to exactly kNameWidth columns, which the bar's width below relies on.
  std::snprintf(name, sizeof name, "%-*.*s", kNameWidth, kNameWidth, std::string(phase).c_str());
  char tail[8];
  std::snprintf(tail, sizeof tail, "%3ld%%", percent);
  // 40 columns leave a room of 39 and a bar of 39 - 17 = 22; 23 columns leave 5, the narrowest
  // drawn.
  const int width = room - kAroundBar;
  if (width < kMinBarWidth) {
    std::string line = std::string(name) + " " + tail;
    if (static_cast<int>(line.size()) > room) line.resize(room > 0 ? room : 0);
    return line;
  }
  const int filled = static_cast<int>(percent * width / 100);
  return std::string(name) + " [" + std::string(filled, '#') + std::string(width - filled, ' ') +
         "] " + tail;
}

ProgressBar::ProgressBar(Terminal terminal) : terminal_(std::move(terminal)) {}

ProgressBar::Terminal ProgressBar::standard_error() {
  platform::watch_terminal_size();
  return Terminal{[](std::string_view bytes) {
                    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
                    std::fflush(stderr);
                  },
                  platform::standard_error_columns, platform::terminal_resized};
}

void ProgressBar::progress(std::string_view phase, long done, long total) {
  std::string out;
  // Until a line is shown resized() is not asked, so a change it still holds is acted on by the
  // next call.
  if (!shown_ || terminal_.resized()) {
    columns_ = terminal_.columns();
    if (shown_) out = kClearLine;  // the old line may be longer than the new one
  }
  out += '\r';
  out += progress_line(phase, done, total, columns_);
  terminal_.write(out);
  shown_ = true;
}

void ProgressBar::end() {
  if (shown_) terminal_.write(kClearLine);
  shown_ = false;
}

}  // namespace cli
