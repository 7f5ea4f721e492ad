// The sample family: a made-up but realistic set of NAME, MISC and RELATIVE
// files sharing one file stamp (each size of set its own), for trying the
// program and for tests and benchmarks. The same call always writes the same bytes: the only chance
// in it is a generator with a fixed seed.
//
// The standard set holds several hundred persons in five descent trees over
// seven generations (levels 0–6), with marriages into the families from
// outside (persons in no tree), marriages between two trees (their children
// occur in both), one marriage of cousins within a tree (their children
// occur twice in it, the second time with a negative first-child link),
// widowers who married again, wives with and without the substitution block
// bit, dates with a year alone or a month without a day, the "?" and "!"
// date marks, persons with no dates, surnames with code-page-437 accented
// letters and a surname that fills all 20 characters. The large set holds
// the most persons the format allows, 32767, for performance work.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/record_bytes.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace sample {

// The file names the sample set is written under (inside a directory).
inline constexpr std::string_view kSampleNameFile = "NAME.DAT";
inline constexpr std::string_view kSampleMiscFile = "MISC.DAT";
inline constexpr std::string_view kSampleRelativeFile = "RELATIVE.DAT";

inline constexpr int kSamplePersons = 0;  // the standard set's own size
inline constexpr int kLargeSamplePersons = 32767;

struct SampleSummary {
  int persons = 0;
  int marriages = 0;
  int trees = 0;
  int deepest_level = 0;
  int relative_records = 0;
  int persons_in_two_trees = 0;  // persons found in more than one tree
  int persons_in_no_tree = 0;
  files::FileStamp stamp;
  files::DatePair update;
};

struct SampleNames {
  std::string name;
  std::string misc;
  std::string relative;
};

// The three names inside `directory` ("" for the current one).
SampleNames sample_names(std::string_view directory);

// The names of `names` under which a file is there already (found as the
// program finds files, whatever the case of their names), in the order
// NAME, MISC, RELATIVE.
std::vector<std::string> existing_sample_files(platform::FileSystem& fs, const SampleNames& names);

// Writes the sample set: the standard one when `persons` is kSamplePersons,
// otherwise one of exactly `persons` persons (1 to 32767) built the same
// way. Existing files under the names are replaced.
platform::Status write_sample_family(platform::FileSystem& fs, const SampleNames& names,
                                     int persons, SampleSummary* summary);

// Writes the three files of a family under `names` from their bytes (whole
// records of each file's length), in place of any files there.
platform::Status write_family_files(platform::FileSystem& fs, const SampleNames& names,
                                    const std::vector<std::uint8_t>& name,
                                    const std::vector<std::uint8_t>& misc,
                                    const std::vector<std::uint8_t>& relative);

}  // namespace sample
