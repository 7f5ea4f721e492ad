/*
 * Puts the indexed listing's messages on the form's message line and, for those that need an
 * answer, waits for a key. Texts go out through forms::show_message, either blanking the columns
 * around them or, through write_alone, leaving the rest of the line as it is. Nothing is kept
 * between calls, so a caller pairs each show function with its blanking one. The two functions
 * that return a key leave its meaning to the caller.
 */
#include "listform/listing_messages.h"

#include <algorithm>
#include <string>

#include "forms/message_line.h"
#include "panel/open_report.h"
#include "platform/file_system.h"

namespace listing {

namespace {

constexpr int kNoIndexColumn = 23;
constexpr int kPromptColumn = 26;
constexpr int kPromptLastColumn = 71;
constexpr int kOpeningColumn = 31;
constexpr std::string_view kOpeningText = "Opening file ";
constexpr int kUnableColumn = 26;
constexpr int kUnableLastColumn = 71;
constexpr int kPrintingColumn = 28;
constexpr int kWaitingColumn = 35;
constexpr int kWaitingLastColumn = 71;
constexpr int kErrorColumn = 28;
constexpr std::string_view kErrorText = "Error writing to ";
constexpr int kEndColumn = 32;
// Two columns past the text, which fills 32 to 47, and short of kJobColumn, so this blanking never
// reaches the job text.
constexpr int kEndBlankTo = 49;
constexpr int kJobColumn = 51;
constexpr std::string_view kJobText = "Print job ";

// Writes `text` alone from `column`, touching no other column.
void write_alone(forms::FormEngine& form, int column, std::string_view text) {
  // Columns count from 1 and `last` is inclusive: 24 characters from column 28 end at column 51.
  const int last = column + static_cast<int>(text.size()) - 1;
  forms::show_message(form, column, text, last, column);
}

}  // namespace

void show_no_index(forms::FormEngine& form) {
  write_alone(form, kNoIndexColumn, kNoIndexText);
  forms::wait_any_key(form);
  forms::blank_message_columns(form, kNoIndexColumn, forms::kMessageLastColumn);
}

void show_output_prompt(forms::FormEngine& form) {
  forms::show_message(form, kPromptColumn, kOutputPrompt, kPromptLastColumn);
}

void blank_output_prompt(forms::FormEngine& form) {
  forms::blank_message_columns(form, kPromptColumn, kPromptLastColumn);
}

void show_opening(forms::FormEngine& form, std::string_view device) {
  forms::show_message(form, kOpeningColumn,
                      std::string(kOpeningText) + platform::name_proper(device));
}

void report_unable_to_open(forms::FormEngine& form, std::string_view device) {
  form.error_beep();
  forms::show_message(form, kUnableColumn, panel::unable_to_open_text(device), kUnableLastColumn);
  // The line is not cleared here after the key, unlike in report_read_error.
  forms::wait_any_key(form);
}

void report_refusal(forms::FormEngine& form, std::string_view device, files::InputKind input) {
  form.error_beep();
  forms::show_message(form, files::kRefusalColumn, files::refusal_message(device, input),
                      kUnableLastColumn);
  forms::wait_any_key(form);
}

platform::Key report_read_error(forms::FormEngine& form, std::string_view file) {
  form.error_beep();
  forms::show_message(form, kUnableColumn, panel::unable_to_open_text(file), kUnableLastColumn);
  const platform::Key key = forms::wait_any_key(form);
  forms::clear_message_line(form);
  return key;
}

void show_printing(forms::FormEngine& form) {
  write_alone(form, kPrintingColumn, kPrintingText);
}

void show_waiting(forms::FormEngine& form) {
  forms::show_message(form, kWaitingColumn, kWaitingText, kWaitingLastColumn);
}

void blank_waiting(forms::FormEngine& form) {
  // Blanks just the text's own ten columns, not the wider range that show_waiting clears up to
  // column 71.
  forms::blank_message_columns(form, kWaitingColumn,
                               kWaitingColumn + static_cast<int>(kWaitingText.size()) - 1);
}

platform::Key report_write_error(forms::FormEngine& form, std::string_view device) {
  forms::show_message(form, kErrorColumn,
                      std::string(kErrorText) + platform::name_proper(device) + "...");
  const platform::Key key = forms::wait_any_key(form);
  forms::clear_message_line(form);
  return key;
}

void show_end_of_report(forms::FormEngine& form,
                        const std::function<bool(const platform::Key&)>& taken,
                        std::string_view job) {
  // This must come before the job text, because it blanks the line up to column 78 and would wipe
  // out "Print job".
  forms::show_message(form, kEndColumn, kEndOfReportText);
  if (!job.empty()) {
    std::string text = std::string(kJobText) + std::string(job);
    // Columns 51 to 78 hold 28 characters, so 18 are left for the job after "Print job ". The min
    // keeps resize from padding a shorter text with NUL characters.
    text.resize(std::min<std::size_t>(text.size(), forms::kMessageLastColumn - kJobColumn + 1));
    write_alone(form, kJobColumn, text);
  }
  for (;;) {
    const platform::Key key = forms::wait_any_key(form);
    // An empty `taken` is tested first, since calling an empty std::function throws; without one,
    // the first key ends the wait.
    if (!taken || !taken(key)) break;
  }
  forms::blank_message_columns(form, kEndColumn,
                               job.empty() ? kEndBlankTo : forms::kMessageLastColumn);
}

}  // namespace listing
