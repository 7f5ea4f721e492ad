/*
 * Loads the persons, marriages and descent of a family into one FamilyFiles. load_family calls
 * load_people first, because the stamp in the NAME header is needed to open both the MISC and the
 * RELATIVE file. Persons and marriages share read_records, which turns records the file lacks into
 * warnings and returns other read failures. Trouble with NAME or MISC ends the load with an error
 * text, while trouble with RELATIVE costs the descent and adds a warning.
 */
#include "family/family_files.h"

#include <algorithm>
#include <string>

#include "family/family_descent.h"
#include "files/relative_file.h"

namespace family {

namespace {

std::string number(long n) {
  return std::to_string(n);
}

}  // namespace

namespace {

// Reads records 1 to `count` with `read` into `out` (index 0 unused). The
// records the file does not hold are left empty, with one warning for each
// run of them ("persons 17 to 20: announced by the NAME file ...").
template <class Record, class Read>
platform::Status read_records(int count, Read read, std::vector<std::optional<Record>>* out,
                              std::string_view one, std::string_view many, std::string_view file,
                              std::vector<std::string>* warnings) {
  // A negative count is taken as 0, which leaves just the unused element at index 0, so that
  // persons() gives 0.
  count = std::max(0, count);
  out->assign(count + 1, std::nullopt);
  // The first record of the run of missing ones now open, or 0 when there is none; record numbers
  // start at 1, so 0 is free for this.
  int missing_from = 0;
  auto flush_missing = [&](int last) {
    if (missing_from == 0) return;
    warnings->push_back(
        (missing_from == last
             ? std::string(one) + " " + number(last)
             : std::string(many) + " " + number(missing_from) + " to " + number(last)) +
        ": announced by the " + std::string(file) + " file but not in it; left out");
    missing_from = 0;
  };
  for (int n = 1; n <= count; ++n) {
    Record record;
    const platform::Status s = read(n, &record);
    // Has to be tested before the general failure below, which would otherwise end the load at the
    // first missing record.
    if (s.code() == platform::Status::Code::kShortRecord) {
      if (missing_from == 0) missing_from = n;
      continue;
    }
    // Leaves at once: a run still open gets no warning, and `out` keeps the records read so far.
    if (!s.ok()) return s;
    // Record n is held, so an open run ended just before it: with 5 to 7 missing, reading 8
    // reports "5 to 7".
    flush_missing(n - 1);
    (*out)[n] = record;
  }
  // A run that reaches the last announced record has no later record to close it.
  flush_missing(count);
  return platform::Status::Ok();
}

}  // namespace

platform::Status read_persons(files::NameFile& name, FamilyFiles* out,
                              std::vector<std::string>* warnings) {
  auto read = [&](int p, files::Person* person) { return files::read_person(name, p, person); };
  return read_records(name.header.record_count, read, &out->person, "person", "persons", "NAME",
                      warnings);
}

platform::Status read_marriages(files::MiscFile& misc, FamilyFiles* out,
                                std::vector<std::string>* warnings) {
  auto read = [&](int m, files::Marriage* marriage) {
    return files::read_marriage(misc, m, marriage);
  };
  return read_records(misc.header.record_count, read, &out->marriage, "marriage", "marriages",
                      "MISC", warnings);
}

std::string file_message(const std::string& name, const platform::Status& s) {
  const std::string shown = platform::name_proper(name);
  const std::string& why = s.message();
  // A message that already begins with the file's name is passed on as it is, so the name is not
  // written twice.
  if (why.rfind(shown + ": ", 0) == 0) return why;
  return shown + ": " + why;
}

// `stamp` is set only on success, and a failure part way can leave `out` partly filled, so the
// result must be checked before either is used.
FamilyLoad load_people(platform::FileSystem& fs, const FamilyNames& names, FamilyFiles* out,
                       std::vector<std::string>* warnings, std::string* error,
                       files::FileStamp* stamp) {
  files::NameFile name = files::open_name_file(fs, names.name);
  if (!name.file) {
    *error = file_message(names.name, name.status);
    return FamilyLoad::kUnusable;
  }
  // The NAME file must be open by now, since its stamp is handed on here.
  files::MiscFile misc = files::open_misc_file(fs, names.misc, name.header.stamp);
  if (!misc.file) {
    *error = file_message(names.misc, misc.status);
    return FamilyLoad::kUnusable;
  }
  out->update = name.header.update;
  platform::Status s = read_persons(name, out, warnings);
  if (!s.ok()) {
    *error = file_message(names.name, s);
    return FamilyLoad::kUnusable;
  }
  s = read_marriages(misc, out, warnings);
  if (!s.ok()) {
    *error = file_message(names.misc, s);
    return FamilyLoad::kUnusable;
  }
  *stamp = name.header.stamp;
  return FamilyLoad::kLoaded;
}

// `out` should arrive empty: persons and marriages are replaced, but descent pairs and tree
// members are appended to what is there.
FamilyLoad load_family(platform::FileSystem& fs, const FamilyNames& names, FamilyFiles* out,
                       std::vector<std::string>* warnings, std::string* error) {
  files::FileStamp stamp;
  if (load_people(fs, names, out, warnings, error, &stamp) != FamilyLoad::kLoaded)
    return FamilyLoad::kUnusable;
  platform::Status s;
  files::RelativeFile relative = files::open_relative_file(fs, names.relative, stamp);
  if (!relative.file) {
    warnings->push_back(file_message(names.relative, relative.status) +
                        "; the descent is left out");
    // Still counts as loaded; trees_read is left as it was, false in a fresh FamilyFiles, and
    // tells this apart from a file that has no pairs.
    return FamilyLoad::kLoaded;
  }
  s = descent_pairs(relative, &out->descent, warnings, &out->tree_members);
  // True even when single trees were left out, because descent_pairs reports those as warnings and
  // returns Ok.
  out->trees_read = s.ok();
  if (!s.ok()) {
    // Drops whatever was appended before the failure, so a caller sees a whole reading of the file
    // or no descent at all.
    out->descent.clear();
    out->tree_members.clear();
    warnings->push_back(file_message(names.relative, s) + "; the descent is left out");
  }
  return FamilyLoad::kLoaded;
}

}  // namespace family
