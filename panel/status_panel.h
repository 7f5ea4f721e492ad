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

#include "files/index_file.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "forms/form_engine.h"
#include "platform/file_system.h"

namespace panel {

// How an INDEX file fits the NAME file, judged over the three headers.
enum class IndexFit {
  kNone,           // no INDEX header was read, or the NAME file has no update date
  kOtherNameFile,  // its file stamp is not the NAME file's
  kPartial,        // the stamps agree, the record counts do not
  kFits,           // stamps and record counts agree
};

struct IndexJudgement {
  IndexFit fit = IndexFit::kNone;
  bool misc_ok = false;  // the MISC file was opened and fits the NAME file

  // Whether the index may be used; a partial one only when that was
  // accepted (the main form asks, vzlist has --partial).
  bool usable(bool partial_accepted) const {
    return misc_ok && (fit == IndexFit::kFits || (fit == IndexFit::kPartial && partial_accepted));
  }
};

// The judgement on the headers of the NAME file, the MISC file (null when
// it was not opened sound) and the INDEX file (null when none was read).
IndexJudgement judge_index(const files::NameHeader& name, const files::MiscHeader* misc,
                           const files::IndexHeader* index);

// What one refresh found. Every value is 0 (dates blank) for a file that
// could not be opened or was not valid.
struct StatusRefresh {
  // The judgement, and whether the index may be used: it fits, or it is
  // partial and the user accepted it with a key other than Esc.
  IndexJudgement judgement;
  bool index_usable = false;
  files::NameHeader name;
  bool misc_ok = false;
  files::MiscHeader misc;
  // The INDEX header (creation date, record count, key list, substitution
  // flag), valid when index_read.
  files::IndexHeader index;
  bool name_ok = false;
  bool index_read = false;
};

// The files as the refresh's readers left them open, for a caller (the
// listing) that reads on from them.
struct StatusFiles {
  files::NameFile name;
  files::MiscFile misc;
  files::IndexFile index;
};

// Runs the status refresh: opens the NAME, MISC and INDEX files named in the
// form's common block (entries 2, 4 and 7), writes the six values, shows a
// warning when the INDEX file does not fit the NAME file, and judges the
// INDEX file (judge_index; a partial one is asked about). `key_pressed` is whether a key has been
// pressed at the main menu since start-up (the last command key is above 0): only then do the NAME
// and MISC opens report a file they cannot open. The files are closed on return unless `open_files`
// is given, which then receives them.
StatusRefresh status_refresh(forms::FormEngine& form, platform::FileSystem& fs, bool key_pressed,
                             StatusFiles* open_files = nullptr);

}  // namespace panel
