// Fuzz target: the GEDCOM export (vzgedcom) on any NAME, MISC and RELATIVE
// files. The input is split by fuzz/fuzz_input.h into the options byte and
// the three files. Options:
//   bit 0   the MISC and RELATIVE files keep their own type letters and
//           stamps (otherwise they are made those of files of this NAME file,
//           so that the export gets past the opens)
//
// What holds: the files load or are refused with a reason; an export runs
// from HEAD to TRLR in lines that end in CR LF, at most 255 characters
// long, and every pointer names a record of the export once; the export
// stays in proportion to the files.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "doubles/memory_file_system.h"
#include "fuzz/fuzz_input.h"
#include "gedcom/gedcom_export.h"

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
  gedcom::GedcomHeader header;
  header.file = "family.ged";
  header.date = {1999, 7, 4, 13, 5, 9};
  const std::string text = gedcom::gedcom_text(family, header, &warnings);

  const long held = static_cast<long>(family.person.size() + family.marriage.size());
  fuzz::check(static_cast<long>(text.size()) <= 4096 + 1024 * held,
              "the export is out of proportion", static_cast<long>(text.size()), held);
  std::set<std::string> defined;
  std::vector<std::string> used;
  std::size_t at = 0;
  std::string first, last;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    fuzz::check(end != std::string::npos, "a line without its CR LF", static_cast<long>(at));
    const std::string line = text.substr(at, end - at);
    fuzz::check(line.size() <= 255, "a line too long", static_cast<long>(line.size()));
    fuzz::check(line.find_first_of("\r\n") == std::string::npos, "a bare CR or LF");
    if (first.empty()) first = line;
    last = line;
    const std::size_t space = line.find(' ');
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (line[0] == '0' && rest.size() > 1 && rest[0] == '@') {
      fuzz::check(defined.insert(rest.substr(0, rest.find(' '))).second, "a record twice");
    } else if (rest.size() > 2 && rest.back() == '@' && rest.find(" @") != std::string::npos &&
               rest.find("@@") == std::string::npos) {
      used.push_back(rest.substr(rest.find(" @") + 1));
    }
    at = end + 2;
  }
  fuzz::check(first == "0 HEAD" && last == "0 TRLR", "the export runs from HEAD to TRLR");
  for (const std::string& p : used) fuzz::check(defined.count(p) == 1, "a pointer to nothing");
  return 0;
}
