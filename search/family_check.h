// The check of a family's files: what the NAME, MISC and RELATIVE files say
// that cannot be true, or very likely is not. One pass over the persons, one
// over the marriages and one over the trees' pairs, so that its work follows
// the size of the files.
//
// Dates compare as spans of days (family/family_dates.h): a rule is
// broken only when it is broken for every day a partial date can stand for.
// Ages are whole years: "younger than 13" is before the 13th birthday,
// "older than 55" from the 56th on. A finding that rests on a date with a
// mark ("?", "!" or both) is a warning, not an error: the mark says the date
// is not sure.
//
//   kind                  severity  rule
//   death-before-birth    error     the death is before the birth
//   married-before-birth  error     a marriage before a spouse's birth
//   married-after-death   error     a marriage after a spouse's death
//   married-young         error     a spouse younger than the marriage age
//   parent-young          error     a child born before the parent was the
//                                   parent age
//   mother-old            error     a child born when the mother was older
//                                   than the mother age
//   born-after-father     error     a child born more than a year after the
//                                   father's death
//   born-after-mother     error     a child born after the mother's death
//   old-no-death          warning   older than the greatest age on the
//                                   reference day, with no death date
//   married-to-self       error     both spouse fields name one person
//   same-sex-marriage     warning   both spouses "F", or both "M"
//   spouse-outside        error     a spouse number beyond the NAME file
//   marriage-outside      error     a marriage number beyond the MISC file
//   not-in-marriage       error     a person's marriage names neither spouse
//                                   as that person
//   marriage-unnamed      error     no spouse's record names the marriage
//   own-ancestor          error     a person is his or her own ancestor
//                                   through the trees' pairs
//   no-tree               warning   a person in no tree and married to nobody
//                                   in one (only when the trees were read)
//   duplicate             warning   the same folded name and the same whole
//                                   birth date as an earlier person
//   bad-month             error     a month outside 1 to 12
//   bad-day               error     a day past the end of its month
//
// A person is named by person number, name and the family's own ID number
// ("person 148 (Gustav Nuñez, ID 1148)"), for the family knows the last.
//
// The parents judged are those every output names: the parent of each pair
// of the trees, and the other parent, the spouse of the parent's marriage
// that the child belongs to (family/family_links.h). A finding about an
// other parent whom the dates could not decide is a warning, and says so.
// "F" is a mother, "M" a father, other letters neither.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "family/family_files.h"
#include "family/family_names.h"
#include "files/name_file.h"
#include "files/record_bytes.h"

namespace search {

struct CheckLimits {
  int marriage_age = 13;
  int parent_age = 12;
  int mother_age = 55;
  int greatest_age = 110;
  // The day ages are taken on for old-no-death: the NAME file's update date
  // by default (the command falls back to today's date).
  files::DatePair reference;
};

enum class Severity { kError, kWarning };

enum class FindingKind {
  kDeathBeforeBirth,
  kMarriedBeforeBirth,
  kMarriedAfterDeath,
  kMarriedYoung,
  kParentYoung,
  kMotherOld,
  kBornAfterFather,
  kBornAfterMother,
  kOldNoDeath,
  kMarriedToSelf,
  kSameSexMarriage,
  kSpouseOutside,
  kMarriageOutside,
  kNotInMarriage,
  kMarriageUnnamed,
  kOwnAncestor,
  kNoTree,
  kDuplicate,
  kBadMonth,
  kBadDay,
};
inline constexpr int kFindingKinds = 20;

// "death-before-birth" and the like.
std::string_view finding_kind_name(FindingKind kind);
std::string_view severity_name(Severity severity);
// The kind of that name; nothing for a name that is none.
std::optional<FindingKind> finding_kind_named(std::string_view name);

struct Finding {
  FindingKind kind = FindingKind::kDeathBeforeBirth;
  Severity severity = Severity::kError;
  int person = 0;       // the person the finding is about (0: none)
  int other = 0;        // a second person: the spouse, the parent, the earlier namesake
  int marriage = 0;     // the marriage (0: none)
  std::string detail;   // what was found, in UTF-8
  bool marked = false;  // the detail shows a date with its mark
};

// The folded name of a person, for likely duplicates (empty: not compared).
using NameFold = std::function<std::string(const files::Person&)>;

// Every finding, ordered by kind, then person, then marriage.
std::vector<Finding> check_family(const family::FamilyFiles& family, const CheckLimits& limits,
                                  const NameFold& fold);

}  // namespace search
