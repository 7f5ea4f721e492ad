/*
 * Makes the header and the rows of the CSV listing. Small helpers trim and convert the texts,
 * marks and dates, and base::csv_row joins the fields. The header and the row are separate lists
 * of fifteen fields matched by position, so a column must be added to both at the same place.
 */
#include "listing/csv_export.h"

#include <vector>

#include "base/csv_text.h"
#include "base/date_forms.h"
#include "platform/cp437.h"

namespace listing {

namespace {

constexpr char kBlank = ' ';

// A text of the NAME file without its trailing blanks, in UTF-8.
std::string text(std::string_view cp437) {
  while (!cp437.empty() && cp437.back() == kBlank) cp437.remove_suffix(1);
  // Trimming comes first, while each character is still one byte; a text of blanks ends up empty.
  return platform::cp437_to_utf8(cp437);
}

std::string mark(std::uint8_t c) {
  return c == kBlank ? std::string() : text(std::string(1, static_cast<char>(c)));
}

std::string date(files::DatePair d) {
  return base::iso_date(d.year, d.month_day);
}

}  // namespace

std::string csv_header() {
  return base::csv_row({"person", "id", "surname", "given_names", "married_surname", "sex", "birth",
                        "birth_mark", "death", "death_mark", "marriage", "marriage_date", "spouse",
                        "spouse_surname", "spouse_given_names"});
}

std::string csv_row(const ListedPerson& listed) {
  // An empty string adds nothing to the caller's block, so the entry is counted but leaves no
  // line.
  if (!listed.found) return {};
  const files::Person& p = listed.person;
  // Decides all three spouse fields: without the spouse's record even a known number is left out.
  const bool spouse = listed.spouse_person.has_value();
  return base::csv_row({
      std::to_string(listed.number),
      std::to_string(p.id),
      text(p.surname_text()),
      text(p.given_names_text()),
      listed.husband_surname ? text(*listed.husband_surname) : "",
      text(std::string(1, static_cast<char>(p.sex))),
      date(p.birth),
      mark(files::birth_mark(p)),
      date(p.death),
      mark(files::death_mark(p)),
      listed.married ? std::to_string(p.marriage_number) : "",
      listed.married ? date(listed.marriage) : "",
      spouse ? std::to_string(listed.spouse) : "",
      spouse ? text(listed.spouse_person->surname_text()) : "",
      spouse ? text(listed.spouse_person->given_names_text()) : "",
  });
}

}  // namespace listing
