#include "forms/message_line.h"

#include <algorithm>
#include <string>

#include "base/common_block.h"

namespace forms {

namespace {

// Writes blanks in columns `from`–`to` of the message line in the writing
// colours; nothing past the last message column.
void blanks(platform::Screen& s, int from, int to) {
  from = std::max(from, 1);
  to = std::min(to, kMessageLastColumn);
  if (from > to) return;
  s.locate(kMessageRow, from);
  s.write(std::string(to - from + 1, ' '));
}

void begin(FormEngine& form) {
  form.set_slot(base::kSlotNormal);
  form.screen().show_cursor(false);
}

}  // namespace

void clear_message_line(FormEngine& form) {
  begin(form);
  blanks(form.screen(), 1, kMessageLastColumn);
}

void show_message(FormEngine& form, int column, std::string_view text, int last_column,
                  int blank_from) {
  platform::Screen& s = form.screen();
  begin(form);
  column = std::clamp(column, 1, kMessageLastColumn + 1);
  blanks(s, blank_from, column - 1);
  // A text that would run past the last message column is cut there.
  const int room = kMessageLastColumn - column + 1;
  if (room > 0) {
    const std::string_view shown = text.substr(0, std::min<std::size_t>(text.size(), room));
    s.locate(kMessageRow, column);
    s.write(shown);
    blanks(s, column + static_cast<int>(shown.size()), last_column);
  }
}

void blank_message_columns(FormEngine& form, int from, int to) {
  begin(form);
  blanks(form.screen(), from, to);
}

platform::Key wait_any_key(FormEngine& form) {
  form.screen().show_cursor(false);
  for (;;) {
    const platform::Key key = form.console().wait_key();
    if (!key.none()) return key;
  }
}

}  // namespace forms
