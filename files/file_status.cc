/*
 * Opens the three files of a listing and judges whether the index belongs to the NAME file. Stamps
 * are compared before record counts, since a count means nothing against another file's index.
 */
#include "files/file_status.h"

namespace files {

IndexJudgement judge_index(const NameHeader& name, const MiscHeader* misc,
                           const IndexHeader* index) {
  IndexJudgement j;
  j.misc_ok = misc != nullptr;
  if (index == nullptr || name.update.year == 0) {
    j.fit = IndexFit::kNone;
  } else if (!(index->stamp == name.stamp)) {
    j.fit = IndexFit::kOtherNameFile;
  } else if (index->record_count != name.record_count) {
    j.fit = IndexFit::kPartial;
  } else {
    j.fit = IndexFit::kFits;
  }
  return j;
}

FileStatus read_file_status(platform::FileSystem& fs, const StatusFileNames& names,
                            StatusFiles* open) {
  FileStatus r;
  open->name = open_name_file(fs, names.name);
  r.name_ok = open->name.status.ok();
  r.name = open->name.header;
  // The NAME file must be opened first, as its stamp is needed here. If that open failed, its
  // header is all zero, and the zero update year makes the judgement kNone.
  open->misc = open_misc_file(fs, names.misc, r.name.stamp);
  r.misc_ok = open->misc.status.ok();
  r.misc = open->misc.header;
  open->index = read_index_header(fs, names.index);
  r.index_read = open->index.status.ok();
  r.index = open->index.header;
  r.judgement =
      judge_index(r.name, r.misc_ok ? &r.misc : nullptr, r.index_read ? &r.index : nullptr);
  return r;
}

}  // namespace files
