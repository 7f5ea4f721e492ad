// vzsample: writes the sample family, a NAME, MISC and RELATIVE file set
// with one file stamp, into a folder.
//
//   vzsample [--large | --persons N] [--force] <folder>
//
// The standard set holds several hundred persons in five descent trees;
// --large writes the most persons the format allows (32767), --persons N a
// set of exactly N persons built the same way (--persons 32767 is --large's
// set). The files are
// NAME.DAT, MISC.DAT and RELATIVE.DAT. A missing folder is made; existing
// files of those names are kept, and the command refuses, unless --force
// says to replace them. The same command always writes the same bytes.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "platform/posix_file_system.h"
#include "sample/sample_family.h"

namespace {

constexpr const char* kCommand = "vzsample";

}  // namespace

namespace {

int run(int argc, char** argv) {
  bool large = false;
  int persons = sample::kSamplePersons;
  bool force = false;
  std::string folder;
  const auto set = [](bool* flag) { return [flag](std::string_view) { return *flag = true; }; };
  cli::CommandLine line{kCommand,
                        "usage: vzsample [--large | --persons N] [--force] FOLDER\n",
                        "Writes a made-up sample family into FOLDER, for trying the program: the\n"
                        "files NAME.DAT (persons), MISC.DAT (marriages) and RELATIVE.DAT (descent\n"
                        "trees), with one file stamp. A missing FOLDER is made. The same command\n"
                        "always writes the same bytes.\n",
                        15,
                        {{"--large", "",
                          "the most persons the format holds, 32767, instead of the\n"
                          "several hundred of the standard set",
                          set(&large)},
                         {"--persons", "N",
                          "N persons (1 to 32767) of the large set's shape, for\n"
                          "measuring how a cost grows with the family",
                          [&persons](std::string_view v) {
                            const std::optional<int> n =
                                cli::parse_number(v, 1, sample::kLargeSamplePersons);
                            if (n) persons = *n;
                            return n.has_value();
                          },
                          "a number from 1 to 32767"},
                         {"--force", "",
                          "replace files of those names that are there already; without\n"
                          "it vzsample refuses and changes nothing",
                          set(&force)}},
                        "Exit status: 0 written, 1 not written (a file is there already, or the\n"
                        "folder or a file could not be made), 2 a wrong command line, 3 written\n"
                        "but standard output cannot be written.\n",
                        [&folder](std::string_view operand) {
                          if (!folder.empty()) return std::string("one FOLDER only");
                          folder = operand;
                          return std::string();
                        },
                        true};
  if (auto done = cli::parse_command_line(line, argc, argv)) return *done;
  if (folder.empty()) return cli::usage_error(line, "no FOLDER given");
  if (large && persons != sample::kSamplePersons) {
    return cli::usage_error(line, "--large and --persons do not go together");
  }
  if (large) persons = sample::kLargeSamplePersons;

  if (const platform::Status made = platform::create_folders(folder); !made.ok()) {
    cli::print_error(kCommand, "cannot make the folder " + folder + ": " + made.message());
    return cli::kExitFailure;
  }
  platform::PosixFileSystem fs;
  const sample::SampleNames names = sample::sample_names(folder);
  if (!force) {
    const std::vector<std::string> there = sample::existing_sample_files(fs, names);
    if (!there.empty()) {
      std::string list;
      for (const std::string& name : there) list += (list.empty() ? "" : ", ") + name;
      cli::print_error(kCommand, "not written: " + list + (there.size() > 1 ? " are" : " is") +
                                     " there already (--force replaces them)");
      return cli::kExitFailure;
    }
  }
  sample::SampleSummary summary;
  const platform::Status s = sample::write_sample_family(fs, names, persons, &summary);
  if (!s.ok()) {
    cli::print_error(kCommand, "cannot write the sample family: " + s.message());
    return cli::kExitFailure;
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
  return cli::kExitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::run_command(kCommand, argc, argv, run);
}
