// vzsample: writes the sample family, a NAME, MISC and RELATIVE file set
// with one file stamp, into a directory.
//
//   vzsample [--large] <directory>
//
// The standard set holds several hundred persons in five descent trees;
// --large writes the most persons the format allows (32767). The files are
// NAME.DAT, MISC.DAT and RELATIVE.DAT; existing files of those names are
// replaced. The same command always writes the same bytes.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/posix_file_system.h"
#include "tools/lib/sample_family.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: vzsample [--large] <directory>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool large = false;
  std::string directory;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--large") {
      large = true;
    } else if (arg == "--help" || arg == "-h") {
      usage();
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      return usage();
    } else if (directory.empty()) {
      directory = arg;
    } else {
      return usage();
    }
  }
  if (directory.empty()) return usage();

  platform::PosixFileSystem fs;
  const tools::SampleNames names = tools::sample_names(directory);
  tools::SampleSummary summary;
  const platform::Status s = tools::write_sample_family(
      fs, names, large ? tools::kLargeSamplePersons : tools::kSamplePersons, &summary);
  if (!s.ok()) {
    std::fprintf(stderr, "vzsample: cannot write the sample family: %s\n", s.message().c_str());
    return 1;
  }
  std::printf("%s: %d persons\n", names.name.c_str(), summary.persons);
  std::printf("%s: %d marriages\n", names.misc.c_str(), summary.marriages);
  std::printf("%s: %d trees, deepest level %d, %d records\n", names.relative.c_str(), summary.trees,
              summary.deepest_level, summary.relative_records);
  std::printf("persons in two or more trees: %d, in no tree: %d\n", summary.persons_in_two_trees,
              summary.persons_in_no_tree);
  std::printf("file stamp %04X %04X %04X, updated %d-%02d-%02d\n", summary.stamp.word(0),
              summary.stamp.word(1), summary.stamp.word(2), summary.update.year,
              summary.update.month_day / 100, summary.update.month_day % 100);
  return 0;
}
