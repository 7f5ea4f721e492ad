#include "listing/report_data.h"

namespace listing {

ListedPerson read_listed_person(const ReportFiles& f, long i) {
  ListedPerson out;
  out.entry = i;
  if (!f.entries || !read_index_entry(*f.entries, f.index, i, &out.number).ok()) return out;
  out.entry_read = true;
  if (!f.name || !files::read_person(*f.name, out.number, &out.person).ok()) return out;
  out.found = true;

  const int m = out.person.marriage_number;
  if (m < 1) return out;
  out.married = true;
  files::Marriage marriage;
  if (!f.misc || !files::read_marriage(*f.misc, m, &marriage).ok()) return out;
  out.marriage = marriage.date;

  if (!f.index.substitution || !files::substitution_applies(out.person)) return out;
  const int spouse = files::spouse_of(marriage, out.number);
  files::Person husband;
  if (spouse > 0 && files::read_person(*f.name, spouse, &husband).ok())
    out.husband_surname = std::string(husband.surname_text());
  return out;
}

std::string no_person_text(const ListedPerson& listed) {
  std::string text = "Entry " + std::to_string(listed.entry) + ": ";
  if (!listed.entry_read) return text + "unreadable";
  return text + "no person " + std::to_string(listed.number);
}

}  // namespace listing
