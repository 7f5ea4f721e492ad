#include "search/person_search.h"

#include <algorithm>
#include <unordered_map>

#include "family/csv_field.h"
#include "family/family_dates.h"
#include "family/family_links.h"
#include "search/family_check.h"
#include "search/name_sound.h"

namespace search {

namespace {

std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '-') {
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
  const std::size_t comma = query.name.find(',');
  const bool parts = comma != std::string::npos;
  const std::vector<Forms> surname_asked =
      matcher.typed(parts ? std::string_view(query.name).substr(0, comma) : query.name);
  const std::vector<Forms> given_asked =
      parts ? matcher.typed(std::string_view(query.name).substr(comma + 1)) : std::vector<Forms>{};
  if (surname_asked.empty() && given_asked.empty()) return found;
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

PersonLinks::PersonLinks(const family::FamilyFiles& family)
    : family_(family),
      marriages_(family.person.size()),
      parents_(family.person.size()),
      children_(family.person.size()),
      trees_(family.person.size()),
      other_parents_(family.person.size()) {
  const int n = family.persons();
  auto held = [&](int p) { return p >= 1 && p <= n; };
  for (int m = 1; m < static_cast<int>(family.marriage.size()); ++m) {
    if (!family.marriage[m]) continue;
    const int a = family.marriage[m]->spouse;
    const int b = family.marriage[m]->other_spouse;
    if (held(a)) marriages_[a].push_back(m);
    if (held(b) && b != a) marriages_[b].push_back(m);
  }
  for (const family::ParentChild& pc : family.descent) {
    if (held(pc.child)) parents_[pc.child].push_back(pc.parent);
    if (held(pc.parent)) children_[pc.parent].push_back(pc.child);
  }
  for (const auto& [tree, p] : family.tree_members) {
    if (held(p)) trees_[p].push_back(tree);
  }
  for (auto* lists : {&parents_, &children_, &trees_}) {
    for (std::vector<int>& v : *lists) {
      std::sort(v.begin(), v.end());
      v.erase(std::unique(v.begin(), v.end()), v.end());
    }
  }
  // The other parent of each pair, unless the trees give that parent too.
  const family::FamilyLinks links(family);
  for (int child = 1; child <= n; ++child) {
    for (const int parent : parents_[child]) {
      const family::ParentLink link = links.link(parent, child);
      const int o = link.other_parent;
      if (o <= 0 || o == child) continue;
      if (std::binary_search(parents_[child].begin(), parents_[child].end(), o)) continue;
      std::vector<OtherParent>& others = other_parents_[child];
      if (std::any_of(others.begin(), others.end(),
                      [&](const OtherParent& x) { return x.person == o; }))
        continue;
      others.push_back({o, link.marriage, parent, link.undecided});
      children_[o].push_back(child);
    }
  }
  for (std::vector<OtherParent>& v : other_parents_) {
    std::sort(v.begin(), v.end(),
              [](const OtherParent& a, const OtherParent& b) { return a.person < b.person; });
  }
  for (std::vector<int>& v : children_) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
  }
}

std::vector<int> PersonLinks::marriages(int p) const {
  std::vector<int> out;
  if (!family_.holds(p)) return out;
  const int own = family_.person[p]->marriage_number;
  const std::vector<int>& named = marriages_[p];
  if (own > 0 && std::find(named.begin(), named.end(), own) != named.end()) out.push_back(own);
  for (const int m : named) {
    if (m != own) out.push_back(m);
  }
  return out;
}
std::vector<int> PersonLinks::parents(int p) const {
  return p >= 1 && p < static_cast<int>(parents_.size()) ? parents_[p] : std::vector<int>{};
}
std::vector<OtherParent> PersonLinks::other_parents(int p) const {
  return p >= 1 && p < static_cast<int>(other_parents_.size()) ? other_parents_[p]
                                                               : std::vector<OtherParent>{};
}
std::vector<int> PersonLinks::children(int p) const {
  return p >= 1 && p < static_cast<int>(children_.size()) ? children_[p] : std::vector<int>{};
}
std::vector<int> PersonLinks::trees(int p) const {
  return p >= 1 && p < static_cast<int>(trees_.size()) ? trees_[p] : std::vector<int>{};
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

bool person_text_marked(const family::FamilyFiles& family, int p) {
  const files::Person& r = *family.person[p];
  const auto marked = [](std::uint8_t mark) { return mark != ' ' && mark != 0; };
  return (r.birth.recorded() && marked(files::birth_mark(r))) ||
         (r.death.recorded() && marked(files::death_mark(r)));
}

std::string person_csv_header() {
  return "person,id,surname,given_names,sex,birth,death,marriages,spouses,parents,children,"
         "trees\r\n";
}

std::string person_csv_row(const family::FamilyFiles& family, const PersonLinks& links, int p) {
  const files::Person& r = *family.person[p];
  std::vector<int> spouses;
  std::string marriages;
  for (const int m : links.marriages(p)) {
    const files::Marriage& mar = *family.marriage[m];
    spouses.push_back(files::spouse_of(mar, p));
    marriages += (marriages.empty() ? "" : ";") + std::to_string(m);
    if (mar.date.recorded()) marriages += " " + family::date_text(mar.date, ' ');
  }
  std::vector<int> parents = links.parents(p);
  for (const OtherParent& o : links.other_parents(p)) parents.push_back(o.person);
  const std::vector<std::string> fields = {
      std::to_string(p),
      std::to_string(r.id),
      family::name_field(r.surname_text()),
      family::name_field(r.given_names_text()),
      sex_text(r.sex),
      r.birth.recorded() ? family::date_text(r.birth, files::birth_mark(r)) : "",
      r.death.recorded() ? family::date_text(r.death, files::death_mark(r)) : "",
      marriages,
      number_list(spouses, ";"),
      number_list(parents, ";"),
      number_list(links.children(p), ";"),
      number_list(links.trees(p), ";"),
  };
  std::string row;
  for (const std::string& f : fields) row += (row.empty() ? "" : ",") + family::csv_field(f);
  return row + "\r\n";
}

}  // namespace search
