// The least a listing can cost, as a whole process: reads the INDEX, NAME
// and MISC files whole, composes the line of every entry with the report's
// own line composer and writes the lines in 64 KiB blocks. No form, no
// status refresh, no headings or page breaks, no printer texts.
//
//   bare_listing INDEX NAME MISC OUT [--replace]
//
// With --replace it writes as a listing must that never costs the user the
// old file: beside OUT under another name, flushed to the disk, renamed
// over OUT, and the folder flushed; the least a crash-proof listing costs.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "files/index_file.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "listing/report_data.h"
#include "listing/report_layout.h"
#include "listing/report_line.h"
#include "platform/posix_file_system.h"

int main(int argc, char** argv) {
  const bool replace = argc == 6 && std::strcmp(argv[5], "--replace") == 0;
  if (argc != 5 && !replace) return 2;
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
  const std::string target = argv[4];
  const std::string written = replace ? target + ".new" : target;
  std::FILE* out = std::fopen(written.c_str(), "wb");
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
  if (!replace) return std::fclose(out) == 0 ? 0 : 1;
  if (std::fflush(out) != 0 || fsync(fileno(out)) != 0 || std::fclose(out) != 0) return 1;
  if (std::rename(written.c_str(), target.c_str()) != 0) return 1;
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  const bool synced = dir >= 0 && fsync(dir) == 0;
  if (dir >= 0) close(dir);
  return synced ? 0 : 1;
}
