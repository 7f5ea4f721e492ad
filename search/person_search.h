// Finding persons by name, and showing a person with the marriages, parents,
// children and trees the files give.
//
// A name asked for is a surname, given names or both: with a comma the part
// before it is matched against the surname and the part after it against
// the given names ("Müller, Anna"); without one every word must match some
// word of the whole name, in any order ("anna müller"). Words are compared
//
//   kFolded          folded (case and accents aside): the caller's fold
//   kExact           as written (the name in UTF-8, byte for byte)
//   kSoundex         by American Soundex of their letters
//   kDaitchMokotoff  by Daitch-Mokotoff Soundex: any code in common
//
// The folding itself comes from the caller (collation/, through ICU), so
// that this library needs no Unicode library of its own.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "family/family_files.h"
#include "family/family_links.h"

namespace search {

enum class NameMatch { kFolded, kExact, kSoundex, kDaitchMokotoff };

struct SearchQuery {
  std::string name;  // UTF-8, as typed
  NameMatch match = NameMatch::kFolded;
  int id = 0;      // not 0: the persons with this ID number
  int person = 0;  // not 0: this person number
};

struct NameCoder {
  std::function<std::string(std::string_view)> fold;           // code page 437 text
  std::function<std::string(std::string_view)> fold_typed;     // UTF-8 text
  std::function<std::string(std::string_view)> letters;        // A-Z of code page 437 text
  std::function<std::string(std::string_view)> letters_typed;  // A-Z of UTF-8 text
};

// Whether a name asked for has a word to match: blanks, hyphens and a comma
// alone have none, and would find no one.
bool name_has_words(std::string_view name);

// The persons found, in person order.
std::vector<int> find_persons(const family::FamilyFiles& family, const SearchQuery& query,
                              const NameCoder& coder);

// A parent the trees do not give: the spouse of the marriage of a parent
// they give that the child belongs to (family/family_links.h).
struct OtherParent {
  int person = 0;
  int marriage = 0;
  int parent = 0;          // the parent of the trees whose marriage it is
  bool undecided = false;  // the dates did not decide that marriage
  bool operator==(const OtherParent&) const = default;
};

// Who is linked to whom: built once, in one pass over the marriages and the
// pairs.
class PersonLinks {
 public:
  // The links of every person.
  explicit PersonLinks(const family::FamilyFiles& family);
  // The same through the family's links that the caller holds.
  PersonLinks(const family::FamilyFiles& family, const family::FamilyLinks& links);
  // The links of these persons alone, for a command that shows a few: the
  // same answers for them, none for anyone else.
  PersonLinks(const family::FamilyFiles& family, const std::vector<int>& persons);
  // The marriages naming the person: his or her own first, then the others
  // that name the person as a spouse, in marriage order.
  std::vector<int> marriages(int p) const;
  // The parents the trees give, in person order.
  std::vector<int> parents(int p) const;
  // The other parents, each once, in person order.
  std::vector<OtherParent> other_parents(int p) const;
  // The children the trees give the person, then those whose other parent
  // the person is, each once, in person order.
  std::vector<int> children(int p) const;
  std::vector<int> trees(int p) const;

 private:
  // `wanted`: the persons whose links are made (null: all).
  // `links`: the family's links, made here when null.
  void build(const std::vector<bool>* wanted, const family::FamilyLinks* links);

  // A list for each person, all in one: person p's are values[at[p]] up to
  // values[at[p + 1]] (none where `at` is empty or too short).
  template <typename T>
  struct Lists {
    std::vector<int> at;
    std::vector<T> values;
    std::vector<T> of(int p) const;
  };

  const family::FamilyFiles& family_;
  Lists<int> marriages_, parents_, children_, trees_;
  Lists<OtherParent> other_parents_;
};

// The person as lines of text (ending in a blank line).
std::string person_text(const family::FamilyFiles& family, const PersonLinks& links, int p);
// Whether that text shows a date with its mark (date_marks_note explains
// them, search/family_check.h).
bool person_text_marked(const family::FamilyFiles& family, int p);
// The spreadsheet row of the person (CR LF), and the header row.
std::string person_csv_header();
std::string person_csv_row(const family::FamilyFiles& family, const PersonLinks& links, int p);

}  // namespace search
