// The least a command that reads the whole family can cost, as a whole
// process: every record of the NAME, MISC and RELATIVE files read once
// through the files' own readers, and nothing else (a sum of what was read
// on standard output, so that the reading is not left out). No common
// block, no checks of the names, no messages.
//
//   bare_read NAME MISC RELATIVE
#include <cstdio>

#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/relative_file.h"
#include "platform/posix_file_system.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  platform::PosixFileSystem fs;
  files::NameFile name = files::open_name_file(fs, argv[1]);
  if (!name.file) return 1;
  files::MiscFile misc = files::open_misc_file(fs, argv[2], name.header.stamp);
  files::RelativeFile relative = files::open_relative_file(fs, argv[3], name.header.stamp);
  if (!misc.file || !relative.file) return 1;
  long sum = 0;
  files::Person p;
  for (int i = 1; i <= name.header.record_count; ++i)
    if (files::read_person(name, i, &p).ok()) sum += p.id;
  files::Marriage m;
  for (int i = 1; i <= misc.header.record_count; ++i)
    if (files::read_marriage(misc, i, &m).ok()) sum += m.spouse;
  files::RelativeRecord r;
  const long records =
      files::whole_records(relative.file->size(), files::relative_layout::kRecordLength);
  for (long n = 1; n <= records; ++n)
    if (files::read_relative_record(relative, n, &r).ok()) sum += r.person;
  std::printf("%ld\n", sum);
  return 0;
}
