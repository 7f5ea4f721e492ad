// Fuzz target: vzcheck's rules and vzfind's search on any NAME, MISC and
// RELATIVE files, split as for the GEDCOM export (fuzz/fuzz_input.h; option
// bit 0 keeps the files' own type letters and stamps). The names are folded
// by their bytes here (the ICU folding is collation/'s).
//
// What holds: the files load or are refused with a reason; every finding
// names persons and marriages of the files (or 0) and a kind of the list;
// the findings stay in proportion to the records and pairs; every person
// found is shown, with links only to persons and marriages of the files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "doubles/memory_file_system.h"
#include "family/family_files.h"
#include "fuzz/fuzz_input.h"
#include "search/family_check.h"
#include "search/person_search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Parts in = fuzz::split_input(data, size, 3);
  platform::MemoryFileSystem fs;
  fuzz::put_family_files(in, fs);

  family::FamilyFiles family;
  std::vector<std::string> warnings;
  std::string error;
  if (family::load_family(fs, {"NAME.DAT", "MISC.DAT", "RELATIVE.DAT"}, &family, &warnings,
                          &error) != family::FamilyLoad::kLoaded) {
    fuzz::check(!error.empty(), "a refusal without a reason");
    return 0;
  }
  search::CheckLimits limits;
  limits.reference = family.update;
  const auto fold = [](const files::Person& p) { return family::person_name(p); };
  const std::vector<search::Finding> findings = search::check_family(family, limits, fold);
  const long persons = family.persons();
  const long marriages = static_cast<long>(family.marriage.size()) - 1;
  for (const search::Finding& f : findings) {
    fuzz::check(static_cast<int>(f.kind) >= 0 && static_cast<int>(f.kind) < search::kFindingKinds,
                "a finding of no kind");
    fuzz::check(f.person >= 0 && f.person <= persons, "a finding's person", f.person, persons);
    fuzz::check(f.marriage >= 0, "a finding's marriage", f.marriage);
    fuzz::check(!f.detail.empty(), "a finding without its detail");
  }
  const long records = persons + marriages + static_cast<long>(family.descent.size());
  fuzz::check(static_cast<long>(findings.size()) <= 8 * (records + 1), "findings out of proportion",
              static_cast<long>(findings.size()), records);

  search::NameCoder coder;
  coder.fold = [](std::string_view s) { return family::name_field(std::string(s)); };
  coder.fold_typed = [](std::string_view s) { return std::string(s); };
  coder.letters = [](std::string_view s) { return std::string(s); };
  coder.letters_typed = [](std::string_view s) { return std::string(s); };
  const search::PersonLinks links(family);
  for (const search::NameMatch match : {search::NameMatch::kFolded, search::NameMatch::kSoundex,
                                        search::NameMatch::kDaitchMokotoff}) {
    search::SearchQuery q;
    q.match = match;
    q.name = persons > 0 && family.holds(1) ? family::person_name(*family.person[1]) : "A";
    for (const int p : search::find_persons(family, q, coder)) {
      fuzz::check(family.holds(p), "a person found who is not held", p);
      fuzz::check(!search::person_text(family, links, p).empty(), "a person shown as nothing", p);
      for (const int m : links.marriages(p)) {
        fuzz::check(m >= 1 && m <= marriages && family.marriage[m].has_value(),
                    "a marriage shown that is not held", m);
      }
    }
  }
  return 0;
}
