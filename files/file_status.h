// What the three files of a listing say together, read without a screen:
// the NAME, MISC and INDEX files opened (silently, in that order), their
// header values, and how the INDEX file fits the NAME file. The main form
// draws this on its status panel (panel/status_panel.h); vzlist words its
// own messages from it.
#pragma once

#include <string>

#include "files/index_file.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "platform/file_system.h"

namespace files {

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
IndexJudgement judge_index(const NameHeader& name, const MiscHeader* misc,
                           const IndexHeader* index);

// What the opens found. Every value is 0 (dates blank) for a file that
// could not be opened or was not valid.
struct FileStatus {
  IndexJudgement judgement;
  NameHeader name;
  bool misc_ok = false;
  MiscHeader misc;
  // The INDEX header (creation date, record count, key list, substitution
  // flag), valid when index_read.
  IndexHeader index;
  bool name_ok = false;
  bool index_read = false;
};

// The three files as the opens left them: open for a caller that reads on
// from them, and each with why its open failed (failure, status).
struct StatusFiles {
  NameFile name;
  MiscFile misc;
  IndexFile index;
};

struct StatusFileNames {
  std::string name, misc, index;
};

// Opens the NAME file, the MISC file (against the NAME file's stamp) and
// the INDEX file's header, and judges the INDEX file. The files are left in
// `open`.
FileStatus read_file_status(platform::FileSystem& fs, const StatusFileNames& names,
                            StatusFiles* open);

}  // namespace files
