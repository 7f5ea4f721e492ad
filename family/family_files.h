// A family as the companion commands read it: the persons of the NAME
// file, the marriages of the MISC file and the parent-child pairs of the
// RELATIVE trees, read once and whole (load_family), so that every command
// works from the same facts and a read error is found before anything is
// written. What the files lack or hold wrongly (a record the header
// announces but the file does not hold, a tree that breaks the layout, a
// RELATIVE file that cannot be used) is a warning, and the rest is kept;
// a NAME or MISC file that cannot be used is an error.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/record_bytes.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace family {

// One parent-child pair of a descent tree, as person numbers.
struct ParentChild {
  int parent = 0;
  int child = 0;
  bool operator==(const ParentChild&) const = default;
};

// What the files hold, read once. Index 0 of both vectors is not used.
struct FamilyFiles {
  // person[p] for p = 1 to the NAME record count; empty where the file does
  // not hold the record.
  std::vector<std::optional<files::Person>> person;
  // marriage[m] for m = 1 to the MISC record count; empty where not held.
  std::vector<std::optional<files::Marriage>> marriage;
  // The parent-child pairs of all trees, in tree order (repeats allowed).
  std::vector<ParentChild> descent;
  // Every entry of the trees walked whole: {tree, person as stored}, in
  // tree order (repeats allowed), and whether the RELATIVE file was read.
  std::vector<std::pair<int, int>> tree_members;
  bool trees_read = false;
  // The NAME file's update date.
  files::DatePair update;

  int persons() const { return person.empty() ? 0 : static_cast<int>(person.size()) - 1; }
  bool holds(int p) const {
    return p >= 1 && p < static_cast<int>(person.size()) && person[p].has_value();
  }
};

// Reads every person record the NAME file announces into `out->person`. A
// record the file does not hold is skipped with one warning for each run of
// them; any other read failure is returned.
platform::Status read_persons(files::NameFile& name, FamilyFiles* out,
                              std::vector<std::string>* warnings);
// The same for the marriage records of the MISC file.
platform::Status read_marriages(files::MiscFile& misc, FamilyFiles* out,
                                std::vector<std::string>* warnings);

// The names of the three files, as the common block gives them.
struct FamilyNames {
  std::string name;
  std::string misc;
  std::string relative;
};

enum class FamilyLoad {
  kLoaded,    // all three files read (what they lack is in the warnings)
  kUnusable,  // the NAME or MISC file cannot be used, or a read failed: `error`
};

// Opens and reads the NAME and MISC files; `stamp` is the NAME file's.
FamilyLoad load_people(platform::FileSystem& fs, const FamilyNames& names, FamilyFiles* out,
                       std::vector<std::string>* warnings, std::string* error,
                       files::FileStamp* stamp);

// "FILE: reason", the file named once (by its name proper).
std::string file_message(const std::string& name, const platform::Status& s);

// Opens and reads the NAME and MISC files (load_people) and the descent pairs of the
// RELATIVE file. A RELATIVE file that is missing or unusable adds a warning
// and leaves the descent empty; a tree that breaks the layout is left out
// with a warning. `error` is "FILE: reason" for kUnusable.
FamilyLoad load_family(platform::FileSystem& fs, const FamilyNames& names, FamilyFiles* out,
                       std::vector<std::string>* warnings, std::string* error);

}  // namespace family
