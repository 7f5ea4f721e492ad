#include "listing/report_data.h"

#include <algorithm>

namespace listing {

namespace {

// A read that did not fail for want of data: a number outside its count
// (NoRecord) or a record the file does not hold (ShortRecord) names nothing.
bool read_failed(const platform::Status& s) {
  return !s.ok() && s.code() != platform::Status::Code::kNoRecord &&
         s.code() != platform::Status::Code::kShortRecord;
}

// Runs `read` until it works, names nothing, or `retry` gives it up; a read
// given up is noted in `out`.
template <class Read>
platform::Status read_with_retry(ReportFile file, const ReadRetry& retry, ListedPerson& out,
                                 Read read) {
  for (;;) {
    platform::Status s = read();
    if (!read_failed(s)) return s;
    if (!retry || !retry(file, s)) {
      out.read_error = s;
      return s;
    }
  }
}

}  // namespace

ListedPerson read_listed_person(const ReportFiles& f, long i, const ReadRetry& retry) {
  ListedPerson out;
  out.entry = i;
  if (!f.entries) return out;
  if (!read_with_retry(ReportFile::kIndex, retry, out, [&] {
         return read_index_entry(*f.entries, f.index, i, &out.number);
       }).ok())
    return out;
  out.entry_read = true;
  if (!f.name || !f.name->file) return out;
  if (!read_with_retry(ReportFile::kName, retry, out, [&] {
         return files::read_person(*f.name, out.number, &out.person);
       }).ok())
    return out;
  out.found = true;

  const int m = out.person.marriage_number;
  if (m < 1) return out;
  out.married = true;
  files::Marriage marriage;
  if (!f.misc || !f.misc->file || !read_with_retry(ReportFile::kMisc, retry, out, [&] {
                                     return files::read_marriage(*f.misc, m, &marriage);
                                   }).ok())
    return out;
  out.marriage = marriage.date;
  out.spouse = std::max<std::int16_t>(0, files::spouse_of(marriage, out.number));

  const bool substitution = f.index.substitution && files::substitution_applies(out.person);
  if (out.spouse <= 0 || (!substitution && !f.spouses)) return out;
  files::Person spouse;
  if (read_with_retry(ReportFile::kName, retry, out, [&] {
        return files::read_person(*f.name, out.spouse, &spouse);
      }).ok()) {
    out.spouse_person = spouse;
    if (substitution) out.husband_surname = std::string(spouse.surname_text());
  }
  return out;
}

std::string no_person_text(const ListedPerson& listed) {
  std::string text = "Entry " + std::to_string(listed.entry) + ": ";
  if (!listed.read_error.ok()) return text + "unreadable";
  if (!listed.entry_read) return text + "missing";
  return text + "no person " + std::to_string(listed.number);
}

}  // namespace listing
