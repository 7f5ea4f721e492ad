// Names by their sound, for finding a person whose name is spelt another
// way. Both codes take a name in plain letters (A to Z, either case; the
// caller folds accented letters to them first); anything else is skipped.
//
//   American Soundex   the code of the census indexes: the first letter,
//                      then three digits (B F P V 1, C G J K Q S X Z 2,
//                      D T 3, L 4, M N 5, R 6); A E I O U Y are not coded
//                      and part letters of the same code, H and W are not
//                      coded and do not ("Ashcraft" A261); the first
//                      letter's code counts as written ("Pfister" P236);
//                      zeros fill to four ("Lee" L000)
//   Daitch-Mokotoff    six digits, for Central and Eastern European names,
//                      from the coding chart: the longest letter group that
//                      matches is coded, by its code at the start of the
//                      name, before a vowel (A E I O U) or elsewhere; groups
//                      with two sounds (CH, CK, C, J, RS, RZ) give every
//                      code of each, so a name may have several codes; a
//                      code equal to the one before is written once unless
//                      a vowel stands between them; zeros fill to six
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace search {

// "R163" for "Robert"; empty when the name has no letter A to Z.
std::string american_soundex(std::string_view name);

// One row of the Daitch-Mokotoff chart: the letter group and its codes at
// the start of a name, before a vowel, and elsewhere; "|" parts the codes
// of a group with two sounds.
struct DmRule {
  std::string_view group;
  std::string_view start, before_vowel, other;
};

// The chart, longest groups first within each first letter (the lookup
// takes the first match): for a coder elsewhere (the family site's search
// in the browser) that must code as this one does.
std::span<const DmRule> daitch_mokotoff_rules();

// Every Daitch-Mokotoff code of the name, ascending, without repeats
// ("Peters": 734000, 739400); empty when the name has no letter A to Z.
std::vector<std::string> daitch_mokotoff(std::string_view name);

}  // namespace search
