/*
 * Turns the CP437 name fields of a person record into UTF-8 names for display, given names first
 * or surname first; both forms pass each field through name_field and drop the separator when one
 * part is empty.
 */
#include "tools/lib/family_names.h"

#include "platform/cp437.h"

namespace tools {

std::string name_field(std::string_view cp437) {
  const std::string utf8 = platform::cp437_to_utf8(cp437);  // 0x00 shows as a blank
  std::string out;
  out.reserve(utf8.size());
  bool blank = false;
  for (char c : utf8) {
    if (c == ' ') {
      blank = true;
      continue;
    }
    // A blank waits until another character follows, so blanks at either end vanish and a run
    // shrinks to one: "  ANN  MARY " gives "ANN MARY".
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += c;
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

}  // namespace tools
