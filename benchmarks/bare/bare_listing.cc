// The least a listing can cost, as a whole process: reads the INDEX, NAME
// and MISC files whole, composes the line of every entry with the report's
// own line composer and writes the lines in 64 KiB blocks. No form, no
// status refresh, no headings or page breaks, no printer texts.
//
//   bare_listing INDEX NAME MISC OUT
#include <cstdio>
#include <string>

#include "files/index_file.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "listing/report_data.h"
#include "listing/report_layout.h"
#include "listing/report_line.h"
#include "platform/posix_file_system.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  platform::PosixFileSystem fs;
  files::IndexFile index = files::read_index_header(fs, argv[1]);
  files::NameFile name = files::open_name_file(fs, argv[2]);
  files::MiscFile misc = files::open_misc_file(fs, argv[3], name.header.stamp);
  if (!index.file || !name.file) return 1;
  platform::Status s;
  auto entries = files::open_index_entries(index, &s);
  if (!entries) return 1;
  const listing::ReportFiles files{&name, &misc, entries.get(), index.header};
  const listing::ReportLayout layout = listing::make_layout(index.header.key_list);
  std::FILE* out = std::fopen(argv[4], "wb");
  if (!out) return 1;
  constexpr std::size_t kBlock = 64 * 1024;
  std::string block;
  for (long i = 1; i <= index.header.record_count; ++i) {
    block += listing::person_line(layout, 0, listing::read_listed_person(files, i)) + "\r\n";
    if (block.size() >= kBlock) {
      if (std::fwrite(block.data(), 1, block.size(), out) != block.size()) return 1;
      block.clear();
    }
  }
  if (std::fwrite(block.data(), 1, block.size(), out) != block.size()) return 1;
  return std::fclose(out) == 0 ? 0 : 1;
}
