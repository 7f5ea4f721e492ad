/*
 * Turns fixed-width name fields into the text that is shown. name_field converts and squeezes a
 * single field, and the functions for full names and the married surname build on it, so blanks
 * are treated alike in all of them. A field of blanks becomes an empty string, which the full-name
 * functions test for to avoid a stray space or comma.
 */
#include "family/family_names.h"

#include "platform/cp437.h"

namespace family {

std::string single_spaced(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool blank = false;
  for (char c : text) {
    if (c == ' ') {
      blank = true;
      continue;
    }
    // A blank is written only once a later character proves it is an inner one, which drops
    // leading and trailing runs without trimming.
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// single_spaced(cp437_to_utf8(cp437)) in one pass: a blank is byte 0x20,
// or 0x00, which shows as one; no other byte's UTF-8 holds a blank.
std::string name_field(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 2);
  bool blank = false;
  for (char c : cp437) {
    if (c == ' ' || c == '\0') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    platform::append_cp437_as_utf8(out, static_cast<std::uint8_t>(c));
  }
  return out;
}

std::string person_name(const files::Person& person) {
  const std::string given = name_field(person.given_names_text());
  const std::string surname = name_field(person.surname_text());
  if (given.empty()) return surname;
  return surname.empty() ? given : given + " " + surname;
}

std::string person_name_surname_first(const files::Person& person) {
  const std::string given = name_field(person.given_names_text());
  const std::string surname = name_field(person.surname_text());
  if (given.empty()) return surname;
  return surname.empty() ? given : surname + ", " + given;
}

// The caller must pass a held person, as the record is read unchecked. A marriage beyond the list
// or not held, or a spouse not held, gives an empty string.
std::string married_surname(const FamilyFiles& files, int p) {
  const files::Person& person = *files.person[p];
  if (!files::substitution_applies(person)) return {};
  const int m = person.marriage_number;
  if (m >= static_cast<int>(files.marriage.size()) || !files.marriage[m]) return {};
  const int spouse = files::spouse_of(*files.marriage[m], p);
  if (spouse == p || !files.holds(spouse)) return {};
  return name_field(files.person[spouse]->surname_text());
}

}  // namespace family
