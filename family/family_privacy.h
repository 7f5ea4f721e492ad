// Who is hidden as living when the family is shown to others (vzsite
// --private; an export may take the same rule).
//
// A person is taken as living, and hidden, when no death date is recorded
// (no year, month or day) and the birth was less than 100 years before the
// reference date: the NAME file's update date, or today when the file
// records none. A birth recorded in part counts from its latest day, and a
// person without a birth year is living too: nothing says otherwise.
#pragma once

#include <vector>

#include "family/family_files.h"
#include "files/name_file.h"
#include "files/record_bytes.h"
#include "platform/clock.h"

namespace family {

// The reference date: `update` when it records a year, else `today`.
files::DatePair privacy_reference(files::DatePair update, const platform::LocalTime& today);

// Whether `person` is hidden as living on `reference`.
bool hidden_as_living(const files::Person& person, files::DatePair reference);

// Per person number (index 0 unused): hidden as living.
std::vector<char> living_persons(const FamilyFiles& family, files::DatePair reference);

// The family as a site or an export shows it with the living hidden: each
// hidden person named "Living", with no given names, dates or date marks,
// and the marriages of a hidden spouse without their dates. Links are kept.
void hide_living(FamilyFiles* family, const std::vector<char>& hidden);

}  // namespace family
