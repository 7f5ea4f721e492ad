// Which marriage a child belongs to. The RELATIVE file names one parent for
// each child; a parent may have married more than once, and the NAME record
// names only one of the marriages. Every companion takes the child's family
// from here, by one rule:
//
//   marriages   all the MISC records whose spouse fields name the parent,
//               in the order of their dates (a partial date from its
//               earliest day; an unknown date last; equal dates by marriage
//               number)
//   the trees   when the trees give the child a second parent who is the
//               spouse in just one of those marriages, that marriage
//   the dates   otherwise the marriage whose span holds the birth: from its
//               date to the next marriage's date, or to the other spouse's
//               death (a year after it when the other spouse is not a
//               woman), and never before the other spouse's birth. A span
//               may hold a partial birth date when it holds any of its days
//   one choice  a parent with one marriage: that marriage
//   undecided   when the dates cannot decide (no birth date, a marriage of
//               unknown date, two spans that may both hold the birth, or
//               none that does), the marriage the parent's NAME record
//               names, when it is one of the parent's; otherwise the parent
//               alone. The link says so, for the outputs to show
//
// Built once from what the files hold (which must outlive it); every answer
// is then a look-up.
#pragma once

#include <span>
#include <vector>

#include "family/family_files.h"

namespace family {

struct ParentLink {
  int marriage = 0;        // the MISC record of the child's family; 0: the parent alone
  int other_parent = 0;    // that marriage's other spouse, a person the NAME file holds; 0: none
  bool undecided = false;  // the dates could not decide (see above)
  bool operator==(const ParentLink&) const = default;
};

class FamilyLinks {
 public:
  explicit FamilyLinks(const FamilyFiles& files);

  // The marriages of `person` (MISC record numbers) in date order, unknown
  // dates last; empty for a person the NAME file does not hold.
  std::span<const int> marriages_of(int person) const;

  // The parents the trees give `child`, each once, in tree order.
  std::span<const int> parents_of(int child) const;

  // The family of the pair (parent, child). A parent the NAME file does not
  // hold, or a child that is the parent, gives the parent alone, decided.
  ParentLink link(int parent, int child) const;

 private:
  const FamilyFiles& files_;
  // Each person's lists, all of a kind in one: person p's marriages are
  // marriages_[marriage_at_[p]] up to marriages_[marriage_at_[p + 1]].
  std::vector<int> marriage_at_, marriages_;
  std::vector<int> parent_at_, parents_;
};

}  // namespace family
