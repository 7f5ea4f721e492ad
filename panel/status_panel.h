// The file status panel of the main form: the update date and record count
// of the NAME, MISC and INDEX files (for the INDEX file, its creation date),
// the two warnings about an INDEX file that no longer fits the NAME file,
// and the index-usable verdict that the listing and the main menu consult.
//
// Where the values go (form items NCD to IRC, in slot 4):
//   row 6  NCD (column 34, date text)  NRC (column 46, count text)  NAME
//   row 7  MCD                         MRC                          MISC
//   row 8  ICD                         IRC                          INDEX
// A file that cannot be opened or is not valid shows 11 blanks and "    0".
//
// Warnings on the message line, each waiting for one key:
//   "Index does not match Name file..."  from column 24, blank to 77
//   "Partial Index..."                   from column 32, blank to 78;
//                                        Esc refuses the index
#pragma once

#include "files/file_status.h"
#include "forms/form_engine.h"
#include "platform/file_system.h"

namespace panel {

// What one refresh found (files/file_status.h), and whether the index may
// be used: it fits, or it is partial and the user accepted it with a key
// other than Esc.
struct StatusRefresh : files::FileStatus {
  bool index_usable = false;
};

// Runs the status refresh: opens the NAME, MISC and INDEX files named in the
// form's common block (entries 2, 4 and 7), writes the six values, shows a
// warning when the INDEX file does not fit the NAME file, and judges the
// INDEX file (judge_index; a partial one is asked about). `key_pressed` is whether a key has been
// pressed at the main menu since start-up (the last command key is above 0): only then do the NAME
// and MISC opens report a file they cannot open. The files are closed on return unless `open_files`
// is given, which then receives them.
StatusRefresh status_refresh(forms::FormEngine& form, platform::FileSystem& fs, bool key_pressed,
                             files::StatusFiles* open_files = nullptr);

}  // namespace panel
