/*
 * Finds persons in a family's files and writes them out as text or CSV rows. A search goes by
 * person number, by ID or by name; for names a Matcher brings the typed words and the stored names
 * to the same forms, either the words themselves or sound codes, and these are compared.
 * PersonLinks gathers marriages, parents, children and trees in its constructor, for all or some
 * persons, and the writers read its lists afterwards. The writers use a person's record without a
 * check, so the number passed must be one the family holds.
 */
#include "search/person_search.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "base/csv_text.h"
#include "base/person_lists.h"
#include "family/family_dates.h"
#include "family/family_links.h"
#include "search/family_check.h"
#include "search/name_sound.h"

namespace search {

namespace {

// The hyphen parts words as a space does, so either half of a double surname can be asked for
// alone.
bool word_break(char c) {
  return c == ' ' || c == '\t' || c == '-';
}

std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  for (const char c : text) {
    if (word_break(c)) {
      // Breaks in a row give no empty word. A moved-from string has unspecified content, so the
      // clear() below is needed before the next letter.
      if (!word.empty()) out.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

// One word's forms to compare by: one text, or several sound codes.
using Forms = std::vector<std::string>;

// Brings names to comparable forms for one kind of match. Typed text comes as UTF-8 and stored
// text as code page 437; each has its own way in, and both end in forms(). The const methods fill
// a cache, so threads must not share one Matcher without a lock.
class Matcher {
 public:
  Matcher(NameMatch match, const NameCoder& coder) : match_(match), coder_(coder) {}

  // The words of code page 437 text, each in its forms.
  std::vector<Forms> stored(std::string_view cp437) const {
    std::vector<Forms> out;
    const std::string text =
        match_ == NameMatch::kFolded ? coder_.fold(cp437) : family::name_field(std::string(cp437));
    for (const std::string& w : split_words(text)) out.push_back(forms(w));
    return out;
  }
  // Folded or exact: each word's one form is the word itself, which the
  // stored text is searched for as it is (plain_text), word by word.
  bool plain() const { return match_ == NameMatch::kFolded || match_ == NameMatch::kExact; }
  std::string plain_text(std::string_view cp437) const {
    return match_ == NameMatch::kFolded ? coder_.fold(cp437) : family::name_field(cp437);
  }
  std::vector<Forms> typed(std::string_view utf8) const {
    std::vector<Forms> out;
    const std::string text =
        match_ == NameMatch::kFolded ? coder_.fold_typed(utf8) : std::string(utf8);
    for (const std::string& w : split_words(text)) out.push_back(forms(w));
    return out;
  }

 private:
  Forms forms(const std::string& utf8_word) const {
    if (match_ == NameMatch::kFolded || match_ == NameMatch::kExact) return {utf8_word};
    // A family has few different names: each word is coded once.
    const auto known = codes_.find(utf8_word);
    if (known != codes_.end()) return known->second;
    const std::string letters = coder_.letters_typed(utf8_word);
    Forms codes;
    // A word left without letters keeps an empty list of codes, with which same() finds nothing in
    // common. When typed, it still counts as a word asked for, so the search matches nobody.
    if (!letters.empty()) {
      codes = match_ == NameMatch::kSoundex ? Forms{american_soundex(letters)}
                                            : daitch_mokotoff(letters);
    }
    codes_.emplace(utf8_word, codes);
    return codes;
  }

  NameMatch match_;
  const NameCoder& coder_;
  mutable std::unordered_map<std::string, Forms> codes_;
};

// Whether `word` is one of the words of `text` (split as split_words does).
bool has_word(std::string_view text, std::string_view word) {
  // A hit inside a longer word is passed over and the search goes on one character further: for
  // "ann" in "joanna ann" the hit at 2 follows an "o" and fails, the one at 7 begins after a space
  // and ends the text.
  for (std::size_t at = text.find(word); at != std::string_view::npos;
       at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at == 0 || word_break(text[at - 1])) && (end == text.size() || word_break(text[end])))
      return true;
  }
  return false;
}

// Whether every word asked for (of one form each) is a word of `a` or `b`.
bool all_in_texts(const std::vector<Forms>& asked, std::string_view a, std::string_view b) {
  // front() needs at least one form per word, which plain matching gives; sound codes may give
  // none. With nothing asked the answer is true.
  for (const Forms& w : asked) {
    if (!has_word(a, w.front()) && !has_word(b, w.front())) return false;
  }
  return true;
}

// One code in common is enough, as a name may have several Daitch-Mokotoff codes. An empty list
// matches nothing, not even another empty one.
bool same(const Forms& a, const Forms& b) {
  for (const std::string& x : a) {
    if (std::find(b.begin(), b.end(), x) != b.end()) return true;
  }
  return false;
}

// Whether every word asked for matches a word of `name`.
bool all_in(const std::vector<Forms>& asked, const std::vector<Forms>& name) {
  if (asked.empty()) return true;
  for (const Forms& w : asked) {
    if (!std::any_of(name.begin(), name.end(), [&](const Forms& n) { return same(w, n); }))
      return false;
  }
  return true;
}

std::string number_list(const std::vector<int>& numbers, std::string_view separator) {
  std::string out;
  for (const int n : numbers)
    out += (out.empty() ? "" : std::string(separator)) + std::to_string(n);
  return out;
}

}  // namespace

bool name_has_words(std::string_view name) {
  std::string words(name);
  std::replace(words.begin(), words.end(), ',', ' ');
  return !split_words(words).empty();
}

// The first field set decides: a person number, then an ID, then the name, with no falling back
// when the earlier one finds nobody. Numbers come out ascending, each once.
std::vector<int> find_persons(const family::FamilyFiles& family, const SearchQuery& query,
                              const NameCoder& coder) {
  std::vector<int> found;
  if (query.person != 0) {
    if (family.holds(query.person)) found.push_back(query.person);
    return found;
  }
  if (query.id != 0) {
    for (int p = 1; p <= family.persons(); ++p) {
      if (family.holds(p) && family.person[p]->id == query.id) found.push_back(p);
    }
    return found;
  }
  const Matcher matcher(query.match, coder);
  // Text before the first comma is matched to the surname and the rest to the given names; without
  // a comma each word may be in either. "Berg, Anna" needs Berg in the surname, "Anna Berg" does
  // not.
  const std::size_t comma = query.name.find(',');
  const bool parts = comma != std::string::npos;
  const std::vector<Forms> surname_asked =
      matcher.typed(parts ? std::string_view(query.name).substr(0, comma) : query.name);
  const std::vector<Forms> given_asked =
      parts ? matcher.typed(std::string_view(query.name).substr(comma + 1)) : std::vector<Forms>{};
  // Needed because a list with nothing asked counts as met: a name without words would otherwise
  // find everyone. One empty side is allowed, so "Berg," asks for the surname alone.
  if (surname_asked.empty() && given_asked.empty()) return found;
  if (matcher.plain()) {
    for (int p = 1; p <= family.persons(); ++p) {
      if (!family.holds(p)) continue;
      const files::Person& r = *family.person[p];
      const std::string surname = matcher.plain_text(r.surname_text());
      const std::string given = matcher.plain_text(r.given_names_text());
      const bool hit =
          parts ? all_in_texts(surname_asked, surname, {}) && all_in_texts(given_asked, given, {})
                : all_in_texts(surname_asked, surname, given);
      if (hit) found.push_back(p);
    }
    return found;
  }
  for (int p = 1; p <= family.persons(); ++p) {
    if (!family.holds(p)) continue;
    const files::Person& r = *family.person[p];
    std::vector<Forms> surname = matcher.stored(r.surname_text());
    std::vector<Forms> given = matcher.stored(r.given_names_text());
    bool hit = false;
    if (parts) {
      hit = all_in(surname_asked, surname) && all_in(given_asked, given);
    } else {
      surname.insert(surname.end(), given.begin(), given.end());
      hit = all_in(surname_asked, surname);
    }
    if (hit) found.push_back(p);
  }
  return found;
}

namespace {

// The same with each person's values in order, each once.
void make_sorted_lists(std::vector<std::pair<int, int>>* pairs, std::size_t persons,
                       std::vector<int>* at, std::vector<int>* values) {
  // Pairs compare by person first and then by value, which also puts equal pairs side by side, as
  // std::unique needs.
  std::sort(pairs->begin(), pairs->end());
  pairs->erase(std::unique(pairs->begin(), pairs->end()), pairs->end());
  base::place_by_person(*pairs, persons, at, values);
}

}  // namespace

template <typename T>
std::vector<T> PersonLinks::Lists<T>::of(int p) const {
  const std::span<const T> listed = base::listed_for(at, values, p);
  return std::vector<T>(listed.begin(), listed.end());
}

PersonLinks::PersonLinks(const family::FamilyFiles& family) : family_(family) {
  build(nullptr, nullptr);
}

// The links are used while building and are not kept, so they need not outlive the constructor.
PersonLinks::PersonLinks(const family::FamilyFiles& family, const family::FamilyLinks& links)
    : family_(family) {
  build(nullptr, &links);
}

PersonLinks::PersonLinks(const family::FamilyFiles& family, const std::vector<int>& persons)
    : family_(family) {
  // Marks the persons asked for; numbers outside the family's slots are ignored and repeats change
  // nothing. The lists of everyone else end up empty.
  std::vector<bool> wanted(family.person.size(), false);
  for (const int p : persons) {
    if (p >= 1 && p < static_cast<int>(wanted.size())) wanted[p] = true;
  }
  build(&wanted, nullptr);
}

// Fills the lists in an order that matters: marriages first, as they show whose spouses to look
// at; parents before the other parents, which are checked against them; children last, as the
// other parents add to them. A null `wanted` means everyone, a null `given` means the links are
// made here.
void PersonLinks::build(const std::vector<bool>* wanted, const family::FamilyLinks* given) {
  const family::FamilyFiles& family = family_;
  const int n = family.persons();
  const std::size_t slots = family.person.size();
  // Tests the range only, not whether the slot has a record.
  auto held = [&](int p) { return p >= 1 && p <= n; };
  auto want = [&](int p) { return held(p) && (!wanted || (*wanted)[p]); };
  // For a few persons: their spouses, whose children by the trees may be
  // theirs as the other parent, and those children, whose parents decide
  // that.
  std::vector<bool> spouse, candidate;
  if (wanted) {
    spouse.assign(slots, false);
    candidate.assign(slots, false);
  }
  // Each list gathered as (person, value) pairs, then kept flat.
  std::vector<std::pair<int, int>> pairs;
  for (int m = 1; m < static_cast<int>(family.marriage.size()); ++m) {
    if (!family.marriage[m]) continue;
    const int a = family.marriage[m]->spouse;
    const int b = family.marriage[m]->other_spouse;
    if (want(a)) pairs.emplace_back(a, m);
    if (want(b) && b != a) pairs.emplace_back(b, m);
    if (wanted && held(a) && held(b)) {
      if (want(a)) spouse[b] = true;
      if (want(b)) spouse[a] = true;
    }
  }
  base::place_by_person(pairs, slots, &marriages_.at, &marriages_.values);
  pairs.clear();
  std::vector<std::pair<int, int>> children;
  for (const family::ParentChild& pc : family.descent) {
    if (want(pc.child)) pairs.emplace_back(pc.child, pc.parent);
    if (!held(pc.parent)) continue;
    if (want(pc.parent)) children.emplace_back(pc.parent, pc.child);
    if (wanted && spouse[pc.parent] && held(pc.child)) {
      if (!want(pc.parent)) children.emplace_back(pc.parent, pc.child);
      candidate[pc.child] = true;
    }
  }
  if (wanted) {
    // A second pass, because `candidate` is complete only after the first. Wanted children are
    // left out here, as the first pass took their parents already.
    for (const family::ParentChild& pc : family.descent) {
      if (held(pc.child) && candidate[pc.child] && !want(pc.child))
        pairs.emplace_back(pc.child, pc.parent);
    }
  }
  make_sorted_lists(&pairs, slots, &parents_.at, &parents_.values);
  pairs.clear();
  for (const auto& [tree, p] : family.tree_members) {
    if (want(p)) pairs.emplace_back(p, tree);
  }
  make_sorted_lists(&pairs, slots, &trees_.at, &trees_.values);
  std::vector<std::pair<int, int>>().swap(pairs);
  // The other parent of each pair, unless the trees give that parent too;
  // each child's in turn, so that its list is made where it is kept.
  std::optional<family::FamilyLinks> made;
  if (!given) made.emplace(family);
  const family::FamilyLinks& links = given ? *given : *made;
  other_parents_.at.assign(slots + 1, 0);
  for (int child = 1; child <= n; ++child) {
    const std::size_t start = other_parents_.values.size();
    if (!wanted || want(child) || candidate[child]) {
      const auto first = parents_.values.begin() + parents_.at[child];
      const auto last = parents_.values.begin() + parents_.at[child + 1];
      for (auto it = first; it != last; ++it) {
        const int parent = *it;
        const family::ParentLink link = links.link(parent, child);
        const int o = link.other_parent;
        if (o <= 0 || o == child) continue;
        // The search relies on the sorted list of tree parents. Say the trees give child 9 parent
        // 3 alone and the link names 4: then 9 joins the children of 4, and 4 joins the other
        // parents of 9, with 3 as the parent it came through.
        if (std::binary_search(first, last, o)) continue;
        if (want(o)) children.emplace_back(o, child);
        if (!want(child)) continue;
        // Taken anew each round, since push_back may move the values. If two parents lead to the
        // same person, the first one's entry stays.
        const auto mine = other_parents_.values.begin() + static_cast<long>(start);
        if (std::any_of(mine, other_parents_.values.end(),
                        [&](const OtherParent& x) { return x.person == o; }))
          continue;
        other_parents_.values.push_back({o, link.marriage, parent, link.undecided});
      }
      std::sort(other_parents_.values.begin() + static_cast<long>(start),
                other_parents_.values.end(),
                [](const OtherParent& a, const OtherParent& b) { return a.person < b.person; });
    }
    other_parents_.at[child + 1] = static_cast<int>(other_parents_.values.size());
  }
  // Slots beyond the last person get the final offset; left at 0, a range could end before it
  // begins. With 3 persons and 6 slots this fills at[5] and at[6].
  for (std::size_t p = static_cast<std::size_t>(n) + 2; p <= slots; ++p)
    other_parents_.at[p] = other_parents_.at[p - 1];
  if (wanted) {
    // What was gathered for the others is part of their links only.
    const auto others = [&](const std::pair<int, int>& pc) { return !want(pc.first); };
    children.erase(std::remove_if(children.begin(), children.end(), others), children.end());
    // Copied out first, as parents_ is both the source and the target.
    std::vector<std::pair<int, int>> own;
    for (int p = 1; p <= n; ++p) {
      if (!want(p)) continue;
      for (int i = parents_.at[p]; i < parents_.at[p + 1]; ++i)
        own.emplace_back(p, parents_.values[i]);
    }
    base::place_by_person(own, slots, &parents_.at, &parents_.values);
  }
  make_sorted_lists(&children, slots, &children_.at, &children_.values);
}

// The marriage that the person's own record names comes first, then the others. With own number 7
// and the list 3, 7, 9 the result is 7, 3, 9; an own number not in the list is left out.
std::vector<int> PersonLinks::marriages(int p) const {
  std::vector<int> out;
  if (!family_.holds(p)) return out;
  const int own = family_.person[p]->marriage_number;
  const std::vector<int> named = marriages_.of(p);
  if (own > 0 && std::find(named.begin(), named.end(), own) != named.end()) out.push_back(own);
  for (const int m : named) {
    if (m != own) out.push_back(m);
  }
  return out;
}
std::vector<int> PersonLinks::parents(int p) const {
  return p >= 1 ? parents_.of(p) : std::vector<int>{};
}
std::vector<OtherParent> PersonLinks::other_parents(int p) const {
  return p >= 1 ? other_parents_.of(p) : std::vector<OtherParent>{};
}
std::vector<int> PersonLinks::children(int p) const {
  return p >= 1 ? children_.of(p) : std::vector<int>{};
}
std::vector<int> PersonLinks::trees(int p) const {
  return p >= 1 ? trees_.of(p) : std::vector<int>{};
}

namespace {

// "87 Renée Svensson, ID 1087": the person number, the name and the
// family's own ID number.
std::string named(const family::FamilyFiles& family, int p) {
  std::string text = std::to_string(p);
  if (family.holds(p)) {
    const std::string name = family::person_name(*family.person[p]);
    if (!name.empty()) text += " " + name;
    text += ", ID " + std::to_string(family.person[p]->id);
  }
  return text;
}

std::string sex_text(std::uint8_t sex) {
  return sex == 'F'               ? "F"
         : sex == 'M'             ? "M"
         : sex == ' ' || sex == 0 ? "?"
                                  : std::string(1, static_cast<char>(sex));
}

// The marriage slot must be filled, which holds for numbers from PersonLinks::marriages. A spouse
// of 0 or one equal to the person counts as not recorded.
std::string marriage_text(const family::FamilyFiles& family, int p, int m) {
  const files::Marriage& mar = *family.marriage[m];
  const int spouse = files::spouse_of(mar, p);
  std::string text = "marriage " + std::to_string(m);
  if (mar.date.recorded()) text += " on " + family::date_text(mar.date, ' ');
  text += spouse > 0 && spouse != p ? " to " + named(family, spouse) : ", no spouse recorded";
  return text;
}

}  // namespace

std::string person_text(const family::FamilyFiles& family, const PersonLinks& links, int p) {
  const files::Person& r = *family.person[p];
  std::string out = "person " + std::to_string(p) + ": " + family::person_name(r) + " (" +
                    sex_text(r.sex) + "), ID " + std::to_string(r.id) + "\n";
  out += "  born " + (r.birth.recorded() ? family::date_text(r.birth, files::birth_mark(r)) : "-");
  out += ", died " + (r.death.recorded() ? family::date_text(r.death, files::death_mark(r)) : "-") +
         "\n";
  for (const int m : links.marriages(p)) out += "  " + marriage_text(family, p, m) + "\n";
  for (const int q : links.parents(p)) out += "  parent " + named(family, q) + "\n";
  // These parents come from a marriage, not from the trees, so the line names the marriage and the
  // tree parent it was reached through.
  for (const OtherParent& o : links.other_parents(p)) {
    out += "  parent " + named(family, o.person) + " (marriage " + std::to_string(o.marriage) +
           " of " + std::to_string(o.parent) +
           (o.undecided ? "; the dates do not decide which marriage" : "") + ")\n";
  }
  for (const int q : links.children(p)) out += "  child " + named(family, q) + "\n";
  const std::vector<int> trees = links.trees(p);
  out += "  trees " + (trees.empty() ? std::string("none") : number_list(trees, ", ")) + "\n\n";
  return out;
}

// A mark counts only beside a recorded date, because person_text writes "-" and no mark otherwise.
bool person_text_marked(const family::FamilyFiles& family, int p) {
  const files::Person& r = *family.person[p];
  const auto marked = [](std::uint8_t mark) { return mark != ' ' && mark != 0; };
  return (r.birth.recorded() && marked(files::birth_mark(r))) ||
         (r.death.recorded() && marked(files::death_mark(r)));
}

std::string person_csv_header() {
  // Names and order must follow the values in person_csv_row.
  return base::csv_row({"person", "id", "surname", "given_names", "sex", "birth", "birth_mark",
                        "death", "death_mark", "marriages", "marriage_dates", "spouses", "parents",
                        "children", "trees"});
}

std::string person_csv_row(const family::FamilyFiles& family, const PersonLinks& links, int p) {
  const files::Person& r = *family.person[p];
  const auto mark = [](std::uint8_t m) {
    return m == ' ' || m == 0 ? std::string() : std::string(1, static_cast<char>(m));
  };
  std::vector<int> marriages, spouses;
  std::string dates;
  for (const int m : links.marriages(p)) {
    const files::Marriage& mar = *family.marriage[m];
    // Marriages, dates and spouses run in step, entry by entry. The separator depends on
    // `marriages`, not on `dates`, so an empty first date would still hold its place: "" and
    // "1901" give ";1901".
    dates += (marriages.empty() ? "" : ";") + family::iso_date(mar.date);
    marriages.push_back(m);
    spouses.push_back(files::spouse_of(mar, p));
  }
  std::vector<int> parents = links.parents(p);
  for (const OtherParent& o : links.other_parents(p)) parents.push_back(o.person);
  return base::csv_row({
      std::to_string(p),
      std::to_string(r.id),
      family::name_field(r.surname_text()),
      family::name_field(r.given_names_text()),
      r.sex == ' ' || r.sex == 0 ? std::string() : sex_text(r.sex),
      family::iso_date(r.birth),
      mark(files::birth_mark(r)),
      family::iso_date(r.death),
      mark(files::death_mark(r)),
      number_list(marriages, ";"),
      dates,
      number_list(spouses, ";"),
      number_list(parents, ";"),
      number_list(links.children(p), ";"),
      number_list(links.trees(p), ";"),
  });
}

}  // namespace search
