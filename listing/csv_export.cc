/*
 * Turns a listed person into one CSV line with a fixed set of columns. Header and rows go through
 * the same Row, which converts each value from code page 437, quotes it where needed and joins the
 * fields at the end. A value that does not apply is added as an empty field and never skipped,
 * since that would shift the columns after it.
 */
#include "listing/csv_export.h"

#include <vector>

#include "base/format.h"
#include "platform/cp437.h"

namespace listing {

namespace {

constexpr char kBlank = ' ';

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.back() == kBlank) s.remove_suffix(1);
  while (!s.empty() && s.front() == kBlank) s.remove_prefix(1);
  return s;
}

// Leading blanks are kept, as they are part of the stored text.
std::string trailing_trimmed(std::string_view s) {
  while (!s.empty() && s.back() == kBlank) s.remove_suffix(1);
  return std::string(s);
}

std::string mark(std::uint8_t c) {
  return c == kBlank ? std::string() : std::string(1, static_cast<char>(c));
}

std::string date(files::DatePair d) {
  // Copied within the statement, because `trimmed` returns a view into the date text and owns
  // nothing.
  return std::string(trimmed(base::date_text(d.year, d.month_day)));
}

// One row's fields, joined by commas once the row is complete: an empty
// field still takes its place, also the first.
struct Row {
  std::vector<std::string> fields;

  void add(std::string_view cp437_text) {
    // Conversion comes before quoting, so that the quoting rule is applied to the text that is
    // really written.
    fields.push_back(csv_field(platform::cp437_to_utf8(cp437_text)));
  }
  std::string text() const {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // Tests the position and not whether `out` is empty: fields "" and "A" must give ",A", not
      // "A".
      if (i > 0) out += ',';
      out += fields[i];
    }
    return out + std::string(kCsvRowEnd);
  }
};

}  // namespace

std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    // A double quote is written twice: A"B becomes "A""B".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string csv_header() {
  Row row;
  for (std::string_view title : {"Person", "RID", "Surname", "Given names", "Married surname",
                                 "Sex", "Born", "Born mark", "Died", "Died mark", "Marriage",
                                 "Married", "Spouse", "Spouse surname", "Spouse given names"})
    row.add(title);
  return row.text();
}

std::string csv_row(const ListedPerson& listed) {
  if (!listed.found) return {};
  const files::Person& p = listed.person;
  Row row;
  // The calls from here on must keep the order and number of the titles in csv_header, fifteen in
  // all.
  row.add(std::to_string(listed.number));
  row.add(std::to_string(p.id));
  row.add(trailing_trimmed(p.surname_text()));
  row.add(trailing_trimmed(p.given_names_text()));
  row.add(listed.husband_surname ? trailing_trimmed(*listed.husband_surname) : "");
  // A blank sex code is trimmed away to an empty field.
  row.add(trailing_trimmed(std::string(1, static_cast<char>(p.sex))));
  row.add(date(p.birth));
  row.add(mark(files::birth_mark(p)));
  row.add(date(p.death));
  row.add(mark(files::death_mark(p)));
  row.add(listed.married ? std::to_string(p.marriage_number) : "");
  row.add(listed.married ? date(listed.marriage) : "");
  // Rests on the person found, not on the number: a marriage that names a person who is not there
  // leaves all three spouse fields empty.
  const bool spouse = listed.spouse_person.has_value();
  row.add(spouse ? std::to_string(listed.spouse) : "");
  row.add(spouse ? trailing_trimmed(listed.spouse_person->surname_text()) : "");
  row.add(spouse ? trailing_trimmed(listed.spouse_person->given_names_text()) : "");
  return row.text();
}

}  // namespace listing
