// The names of the NAME file as every companion shows them. A surname
// (20 characters) and the given names (30) are fixed-width fields in code
// page 437, space-padded; a name is taken the same way everywhere:
//
//   the whole field      nothing after a double blank is dropped
//   blanks               leading and trailing blanks cut, an inner run of
//                        blanks taken as one ("Anna  Maria" is "Anna Maria")
//   characters           code page 437 to UTF-8; a byte 0 is a blank
#pragma once

#include <string>
#include <string_view>

#include "family/family_files.h"
#include "files/name_file.h"

namespace family {

// The words of `text`, one blank between each and none at the ends.
std::string single_spaced(std::string_view text);

// One name field as every output shows it, in UTF-8.
std::string name_field(std::string_view cp437);

// "Anna Maria Müller": the given names, then the surname.
std::string person_name(const files::Person& person);

// "Müller, Anna Maria": the surname first, as the listing orders names.
std::string person_name_surname_first(const files::Person& person);

// The former name of name_field, for the callers that still use it.
inline std::string gedcom_name_part(std::string_view cp437) {
  return name_field(cp437);
}

// The surname the listing's substitution gives a wife: her husband's, the
// spouse of the marriage her own record names. Empty when it does not apply.
std::string married_surname(const FamilyFiles& files, int p);

}  // namespace family
