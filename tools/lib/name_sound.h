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

#include <string>
#include <string_view>
#include <vector>

namespace tools {

// "R163" for "Robert"; empty when the name has no letter A to Z.
std::string american_soundex(std::string_view name);

// Every Daitch-Mokotoff code of the name, ascending, without repeats
// ("Peters": 734000, 739400); empty when the name has no letter A to Z.
std::vector<std::string> daitch_mokotoff(std::string_view name);

}  // namespace tools
