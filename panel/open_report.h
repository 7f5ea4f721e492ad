// The main form's messages for a data file that could not be opened: one
// place for what each open failure shows on the message line, at which
// column, and whether it shows at all.
//
//   file      failure     column  text                                 after the key
//   NAME      unreadable  25 (1)  "Unable to open file <name>..."      columns 25–77 blanked
//   MISC      unreadable  22 (1)  "Unable to open file <name>..."      stays
//   MISC      invalid     30      "Invalid MISC File..."               the line blanked
//   MISC      unmatched   25      "Unmatched NAME & MISC Files..."     stays
//   RELATIVE  unreadable  25      "Unable to open file <name>..."      stays
//   RELATIVE  invalid     27      "Invalid RELATIVE File..."           stays
//   RELATIVE  unmatched   23      "Unmatched NAME & RELATIVE Files..." stays
//
// (1) shown only once a key has been pressed at the main menu, so that the
// first status display at start-up stays silent about a missing file. The
// NAME message blanks nothing around it; the others blank columns 1–78
// around their text. Every message waits for exactly one key.
#pragma once

#include <string>
#include <string_view>

#include "files/data_file.h"
#include "forms/form_engine.h"

namespace panel {

enum class DataFileKind { kName, kMisc, kRelative };

// "Unable to open file " followed by the file's name proper and "...".
std::string unable_to_open_text(std::string_view file_name);

// Shows the message for `failure` of the open of `name` (nothing for
// files::OpenFailure::kNone), and waits for one key. `key_pressed`: a key has been
// pressed at the main menu since start-up.
void report_open_failure(forms::FormEngine& form, DataFileKind kind, files::OpenFailure failure,
                         std::string_view name, bool key_pressed);

}  // namespace panel
