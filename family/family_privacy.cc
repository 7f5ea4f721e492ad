/*
 * Decides who counts as living and blanks their details. The reference date is chosen first,
 * living_persons marks each held person against it, and hide_living then overwrites the marked
 * records in place, so a caller that needs the real names and dates must keep its own copy.
 */
#include "family/family_privacy.h"

#include "family/family_dates.h"

namespace family {

namespace {

constexpr std::string_view kLiving = "Living";
constexpr int kLivingYears = 100;

}  // namespace

files::DatePair privacy_reference(files::DatePair update, const platform::LocalTime& today) {
  if (date_span(update).known) return update;
  // Month and day share one number: 5 March is 305.
  return files::DatePair{static_cast<std::int16_t>(today.year),
                         static_cast<std::int16_t>(today.month * 100 + today.day)};
}

bool hidden_as_living(const files::Person& person, files::DatePair reference) {
  if (person.death.recorded()) return false;
  const DateSpan birth = date_span(person.birth);
  if (!birth.known) return true;
  // A birth known only as 1900 counts from 31 December 1900, so the person is hidden until 30
  // December 2000 and shown from the 31st.
  return years_after(birth.latest, kLivingYears) > date_span(reference).earliest;
}

std::vector<char> living_persons(const FamilyFiles& family, files::DatePair reference) {
  std::vector<char> hidden(family.person.size(), 0);
  for (int p = 1; p <= family.persons(); ++p)
    if (family.holds(p)) hidden[p] = hidden_as_living(*family.person[p], reference);
  return hidden;
}

void hide_living(FamilyFiles* family, const std::vector<char>& hidden) {
  const auto is_hidden = [&](int p) {
    return p >= 1 && p < static_cast<int>(hidden.size()) && hidden[p];
  };
  for (int p = 1; p <= family->persons(); ++p) {
    if (!family->holds(p) || !is_hidden(p)) continue;
    files::Person& r = *family->person[p];
    files::set_text(r.surname, kLiving);
    files::set_text(r.given_names, "");
    r.birth = {};
    r.death = {};
    r.date_marks = 0;
  }
  for (auto& m : family->marriage)
    if (m && (is_hidden(m->spouse) || is_hidden(m->other_spouse))) m->date = {};
}

}  // namespace family
