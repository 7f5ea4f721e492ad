/*
 * Turns a failed open into a message on the message line by looking up the file kind and the
 * failure in a table. report_open_failure() takes the first matching row, decides whether it may
 * show yet, writes the text, waits for a key and then applies that row's clean-up. A pair without
 * a row, such as one with kNone, shows nothing and waits for nothing.
 */
#include "panel/open_report.h"

#include "forms/message_line.h"

namespace panel {

namespace {

using files::OpenFailure;

// What is done to the message line once the key was pressed.
enum class After { kStays, kBlankColumns, kClearLine };

struct OpenMessage {
  DataFileKind kind;
  OpenFailure failure;
  int column;
  std::string_view text;  // empty: the "Unable to open file" text
  int blank_from;         // blanks from here up to the column
  int last_column;        // blanks after the text up to here
  bool only_after_menu_key;
  After after;
  int after_to = 0;  // kBlankColumns: from the column up to here
};

// The first row sets blank_from to its own column and last_column to 0, which leaves no columns to
// blank on either side of the text. kName has a row for kUnreadable alone, so another failure
// passed with it would be silent.
constexpr OpenMessage kMessages[] = {
    {DataFileKind::kName, OpenFailure::kUnreadable, 25, "", 25, 0, true, After::kBlankColumns, 77},
    {DataFileKind::kMisc, OpenFailure::kUnreadable, 22, "", 1, forms::kMessageLastColumn, true,
     After::kStays},
    {DataFileKind::kMisc, OpenFailure::kInvalid, 30, "Invalid MISC File...", 1,
     forms::kMessageLastColumn, false, After::kClearLine},
    {DataFileKind::kMisc, OpenFailure::kUnmatched, 25, "Unmatched NAME & MISC Files...", 1,
     forms::kMessageLastColumn, false, After::kStays},
    {DataFileKind::kRelative, OpenFailure::kUnreadable, 25, "", 1, forms::kMessageLastColumn, false,
     After::kStays},
    {DataFileKind::kRelative, OpenFailure::kInvalid, 27, "Invalid RELATIVE File...", 1,
     forms::kMessageLastColumn, false, After::kStays},
    {DataFileKind::kRelative, OpenFailure::kUnmatched, 23, "Unmatched NAME & RELATIVE Files...", 1,
     forms::kMessageLastColumn, false, After::kStays},
};

}  // namespace

std::string unable_to_open_text(std::string_view file_name) {
  return "Unable to open file " + platform::name_proper(file_name) + "...";
}

void report_open_failure(forms::FormEngine& form, DataFileKind kind, OpenFailure failure,
                         std::string_view name, bool key_pressed) {
  for (const OpenMessage& m : kMessages) {
    if (m.kind != kind || m.failure != failure) continue;
    // This returns before the wait as well, so a message held back takes no key from the console.
    if (m.only_after_menu_key && !key_pressed) return;
    const std::string text = m.text.empty() ? unable_to_open_text(name) : std::string(m.text);
    forms::show_message(form, m.column, text, m.last_column, m.blank_from);
    forms::wait_any_key(form);
    if (m.after == After::kBlankColumns) {
      forms::blank_message_columns(form, m.column, m.after_to);
    } else if (m.after == After::kClearLine) {
      forms::clear_message_line(form);
    }
    return;
  }
}

}  // namespace panel
