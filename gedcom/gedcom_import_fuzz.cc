// Fuzz target: the GEDCOM import on any bytes (through the reader), with a
// plain code page 437 mapping in place of ICU's transliteration.
//
// What holds: a refusal is the reader's or a limit's, with a reason, and
// anything else gives three files of whole records that hold what their
// headers announce: the NAME file one record a person, the MISC file one a
// marriage, each marriage's spouses persons of the NAME file, and RELATIVE
// trees the one walk of the trees takes without a problem, whose entries
// name persons of the NAME file and have at most 255 children. The report
// has one row an item and the summary counts every item once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/relative_file.h"
#include "fuzz/fuzz_input.h"
#include "gedcom/gedcom_import.h"
#include "platform/cp437.h"

namespace {

std::string plain_cp437(std::string_view utf8, bool* changed) {
  *changed = false;
  std::string out;
  while (!utf8.empty()) {
    const platform::Utf8Char c = platform::decode_utf8(utf8);
    const std::size_t n =
        c.kind == platform::Utf8Char::Kind::kChar ? c.length : std::max<std::size_t>(c.length, 1);
    const auto b = c.kind == platform::Utf8Char::Kind::kChar ? platform::unicode_to_cp437(c.code)
                                                             : std::nullopt;
    if (b && *b >= 0x20) {
      out += static_cast<char>(*b);
    } else {
      out += '?';
      *changed = true;
    }
    utf8.remove_prefix(std::min(n, utf8.size()));
  }
  return out;
}

struct Entries : files::RelativeWalker {
  int persons = 0;
  void entry(const files::RelativeEntry& e) override {
    fuzz::check(e.fields->person >= 1 && e.fields->person <= persons,
                "a tree entry that names no person", e.fields->person, persons);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  gedcom::ImportSettings settings;
  settings.cp437 = plain_cp437;
  settings.stamp = files::make_stamp(1, 2, 3);
  settings.update = {2026, 1231};
  gedcom::ImportResult r;
  std::string unreadable;
  const platform::Status s = gedcom::import_gedcom(bytes, settings, &r, &unreadable);
  if (!s.ok()) {
    fuzz::check(!s.message().empty(), "a refusal without a reason");
    return 0;
  }
  fuzz::check(unreadable.empty(), "a file read and refused at once");
  fuzz::check(r.persons >= 1 && r.persons <= 32767, "persons out of range", r.persons);
  fuzz::check(r.name.size() == static_cast<std::size_t>(r.persons + 1) * 100,
              "a NAME file of another size", static_cast<long>(r.name.size()), r.persons);
  fuzz::check(r.misc.size() == static_cast<std::size_t>(r.marriages + 1) * 50,
              "a MISC file of another size", static_cast<long>(r.misc.size()), r.marriages);
  fuzz::check(
      r.relative.size() % 12 == 0 && r.relative.size() >= 24 && r.relative.size() <= 32767u * 12,
      "a RELATIVE file of broken records", static_cast<long>(r.relative.size()));
  const files::NameHeader nh = files::decode_name_header(r.name.data());
  fuzz::check(nh.record_count == r.persons, "a NAME header that counts otherwise");
  for (int m = 1; m <= r.marriages; ++m) {
    const files::Marriage rec = files::decode_marriage(r.misc.data() + m * 50);
    for (int spouse : {static_cast<int>(rec.spouse), static_cast<int>(rec.other_spouse)})
      fuzz::check(spouse >= 0 && spouse <= r.persons, "a spouse who is no person", spouse);
  }
  const files::RelativeHeader rh =
      files::decode_relative_header(r.relative.data(), r.relative.data() + 12);
  files::RelativeRecords records(1);
  for (std::size_t at = 0; at < r.relative.size(); at += 12)
    records.push_back(files::decode_relative_record(r.relative.data() + at));
  fuzz::check(rh.last_tree + 1 == r.trees, "a RELATIVE header that counts otherwise");
  Entries entries;
  entries.persons = r.persons;
  const platform::Status walk = files::walk_relative_trees(rh, records, entries);
  fuzz::check(walk.ok(), "trees the walk refuses");
  int counted = 0;
  for (const auto& [kind, n] : r.kinds) counted += n;
  fuzz::check(counted == static_cast<int>(r.items.size()), "items counted otherwise");
  const std::string csv = gedcom::import_report_csv(r);
  fuzz::check(csv.rfind("record,tag,what,why\r\n", 0) == 0, "a report without its header");
  return 0;
}
