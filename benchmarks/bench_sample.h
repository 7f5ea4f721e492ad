// The 32767-person sample that every benchmark runs on, made once per run:
// written into a temporary folder at the first use and removed when the run
// ends, or taken from the folder ZIZUVIVE_BENCH_DATA names (written
// beforehand with "vzsample --large <folder>"). The folder becomes the
// current folder, so that it is drive C for the work file and receives the
// INDEX file and the report.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "family/family_descent.h"
#include "files/name_file.h"
#include "files/relative_file.h"
#include "platform/posix_file_system.h"
#include "sample/sample_family.h"

namespace bench {

inline constexpr int kLargeSample = 32767;
inline constexpr const char* kName = "NAME.DAT";
inline constexpr const char* kMisc = "MISC.DAT";
inline constexpr const char* kRelative = "RELATIVE.DAT";

struct SampleFolder {
  SampleFolder() {
    const char* given = std::getenv("ZIZUVIVE_BENCH_DATA");
    if (given && *given) {
      folder = given;
    } else {
      folder = std::filesystem::temp_directory_path() /
               ("zz_bench_" + std::to_string(std::random_device{}()));
      std::filesystem::create_directories(folder);
      made = true;
    }
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    platform::PosixFileSystem files;
    if (!ec && made &&
        !sample::write_sample_family(files, sample::sample_names(""), kLargeSample, nullptr).ok()) {
      error = folder.string() + ": the sample could not be written";
      return;
    }
    files::NameFile name = files::open_name_file(files, kName);
    if (ec || name.header.record_count != kLargeSample) {
      error = folder.string() + ": no 32767-person sample there";
    }
  }
  ~SampleFolder() {
    if (!made) return;
    std::error_code ec;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
    std::filesystem::remove_all(folder, ec);
  }

  std::filesystem::path folder;
  bool made = false;  // written here, and removed at the end
  std::string error;  // empty when the sample is there
};

// The tree of a family's RELATIVE file with the most entries, and their
// number; {-1, 0} when the trees cannot be read.
inline std::pair<int, int> biggest_tree(const std::string& name_file,
                                        const std::string& relative_file) {
  platform::PosixFileSystem fs;
  files::NameFile name = files::open_name_file(fs, name_file);
  files::RelativeFile relative = files::open_relative_file(fs, relative_file, name.header.stamp);
  std::vector<family::ParentChild> pairs;
  std::vector<std::string> warnings;
  std::vector<std::pair<int, int>> members;
  if (!relative.file || !family::descent_pairs(relative, &pairs, &warnings, &members).ok())
    return {-1, 0};
  std::map<int, int> entries;
  for (const auto& member : members) ++entries[member.first];
  std::pair<int, int> biggest{-1, 0};
  for (const auto& [tree, count] : entries)
    if (count > biggest.second) biggest = {tree, count};
  return biggest;
}

// The sample folder, made at the first call.
inline const SampleFolder& sample_folder() {
  static SampleFolder s;
  return s;
}

}  // namespace bench
