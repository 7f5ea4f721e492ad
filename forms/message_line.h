// The message line: screen row 25, below the frame, where every prompt and
// message appears, in slot 1 with the cursor hidden. A message is written
// from a fixed column after blanks from column 1 (so it replaces whatever the
// row held) and followed by blanks up to a fixed last column. Columns 79 and
// 80 are never written.
#pragma once

#include <string_view>

#include "forms/form_engine.h"
#include "platform/keys.h"

namespace forms {

inline constexpr int kMessageRow = 25;
inline constexpr int kMessageLastColumn = 78;

// Columns 1–78 become spaces in slot 1; cursor hidden.
void clear_message_line(FormEngine& form);
// Blanks from column 1 (or from `blank_from` when given) up to `column` − 1,
// `text` from `column`, then blanks up to `last_column`; slot 1, cursor hidden.
void show_message(FormEngine& form, int column, std::string_view text,
                  int last_column = kMessageLastColumn, int blank_from = 1);
// Blanks columns `from`–`to` of the message line in slot 1.
void blank_message_columns(FormEngine& form, int from, int to);
// Waits for exactly one key.
platform::Key wait_any_key(FormEngine& form);

}  // namespace forms
