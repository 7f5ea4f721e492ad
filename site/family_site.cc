/*
 * Turns a family's records into a static web site: home page with a search, a page per person and
 * tree, name lists by initial, a style sheet and scripts. site_trees picks the trees once and
 * keeps short lists of their units; the FamilySite constructor makes lookups from them and sorts
 * the names, and the page functions read that shared state. write_site makes the folders, hands
 * file after file to a sink and stops at the first failure. Tree pages and the index go out in
 * pieces. The JavaScript reads the index by array position, so the two change together.
 */
#include "site/family_site.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "family/family_dates.h"
#include "family/family_links.h"
#include "family/family_names.h"
#include "family/markup_text.h"
#include "files/misc_file.h"
#include "search/family_check.h"
#include "search/name_sound.h"

namespace site {

namespace {

std::string number(long n) {
  return std::to_string(n);
}

}  // namespace

// --- Texts ---------------------------------------------------------------

namespace {

// A string for a JavaScript source: quoted, with "<" written as an escape
// so that no text can close a script.
std::string js_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would count as below 0x20;
    // the unsigned copy keeps such bytes out of the escape branch.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '<' || c == '>' || c == '&' || u < 0x20) {
      // An escape is six characters and the closing zero, so seven of the eight bytes are used.
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", u);
      out += esc;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The result is finished markup, which person_page puts in unescaped. A byte that is neither F, M,
// a blank nor zero is shown as it was recorded: X gives: recorded as "X".
std::string sex_words(std::uint8_t sex) {
  if (sex == 'F') return "female";
  if (sex == 'M') return "male";
  if (sex == ' ' || sex == 0) return "not recorded";
  return "recorded as \"" + family::markup_escaped(std::string(1, static_cast<char>(sex))) + "\"";
}

// A date with its mark in words: "12 MAR 1850 (marked “?” in the records)".
std::string date_words(files::DatePair date, std::uint8_t mark) {
  // The result is finished markup: the date is escaped here and the mark's words hold no markup
  // characters, so the caller must not escape it again. A mark counts even without a date: an
  // unrecorded date marked "?" reads "not recorded (marked “?” in the records)". A mark other than
  // "?", "!", a blank or zero is read as both marks together.
  std::string text = date.recorded() ? family::date_text(date, ' ') : std::string();
  std::string words;
  if (mark == '?')
    words = "marked \xE2\x80\x9C?\xE2\x80\x9D in the records";
  else if (mark == '!')
    words = "marked \xE2\x80\x9C!\xE2\x80\x9D in the records";
  else if (mark != ' ' && mark != 0)
    words = "marked both \xE2\x80\x9C?\xE2\x80\x9D and \xE2\x80\x9C!\xE2\x80\x9D in the records";
  if (text.empty()) return words.empty() ? "not recorded" : "not recorded (" + words + ")";
  return family::markup_escaped(text) + (words.empty() ? "" : " (" + words + ")");
}

// A year of zero or below counts as unknown and gives an empty string, which life_years shows as
// an open side of the span.
std::string year_of(files::DatePair d) {
  return d.year > 0 ? number(d.year) : std::string();
}

// What every page has after its body.
constexpr std::string_view kPageTail =
    "</main>\n<footer>\n<p>Written by vzsite from the family's files.</p>\n</footer>\n"
    "</body>\n</html>\n";

// What every page has before its body: `depth` folders below the site's top.
std::string page_head(std::string_view title, std::string_view body_class, int depth,
                      std::string_view site_title, std::string_view header_extra,
                      bool search_scripts) {
  // A depth other than 0 gives a single "../", so this fits pages at the top and pages one folder
  // down, as in p/, t/ and n/. Deeper folders would need more steps up. The two titles are plain
  // text and escaped here; `body_class` and `header_extra` go in as they are and must be finished
  // markup.
  const std::string up = depth ? "../" : "";
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  out += family::markup_escaped(title);
  out += "</title>\n<link rel=\"stylesheet\" href=\"" + up + "style.css\">\n";
  // Deferred scripts run in document order, so search.js has set window.familySearch before
  // site.js starts and looks for it. With the two lines swapped, the search would report that its
  // index could not be loaded.
  if (search_scripts) out += "<script src=\"" + up + "search.js\" defer></script>\n";
  out += "<script src=\"" + up + "site.js\" defer></script>\n</head>\n<body class=\"";
  out += body_class;
  out += "\">\n<a class=\"skip\" href=\"#main\">Skip to the content</a>\n<header>\n";
  out += "<p class=\"site\"><a href=\"" + up + "index.html\">" +
         family::markup_escaped(site_title) +
         "</a></p>\n<nav aria-label=\"Site\"><ul><li><a href=\"" + up +
         "index.html\">Home</a></li><li><a href=\"" + up +
         "index.html#search\">Search</a></li><li><a href=\"" + up +
         "n/index.html\">All names</a></li></ul></nav>\n";
  out += header_extra;
  out += "</header>\n<main id=\"main\">\n";
  return out;
}

// The page around a body.
std::string page(std::string_view title, std::string_view body_class, int depth,
                 std::string_view site_title, std::string_view header_extra, std::string main,
                 bool search_scripts) {
  // `main` is finished markup and is not escaped here. The reserve makes room for body and tail at
  // once, so that a long body is appended without growing the string again.
  std::string out = page_head(title, body_class, depth, site_title, header_extra, search_scripts);
  out.reserve(out.size() + main.size() + kPageTail.size());
  out += main;
  out += kPageTail;
  return out;
}

// The initial of a folded surname: "A" to "Z", else "other".
std::string initial_of(const std::string& folded) {
  // Relies on the fold giving lower case: "meyer" gives "M", while an empty surname, a digit or a
  // letter outside a to z gives "other". The result doubles as the file name of the list under n/,
  // so it must stay fit for a path and a link.
  if (!folded.empty() && folded[0] >= 'a' && folded[0] <= 'z')
    return std::string(1, static_cast<char>(folded[0] - 'a' + 'A'));
  return "other";
}

// The words of a name field (code page 437), parted at blanks and hyphens.
std::vector<std::string> field_words(std::string_view cp437) {
  // Zero bytes part words as blanks do, so padding of either kind at the end of a fixed-width
  // field adds nothing, and runs of separators give no empty words: "Anna-Lena  " gives "Anna" and
  // "Lena".
  std::vector<std::string> words;
  std::string word;
  for (const char c : cp437) {
    if (c == ' ' || c == '-' || c == '\0') {
      if (!word.empty()) words.push_back(std::move(word));
      // A string that was moved from holds an unspecified value, so it is cleared before the next
      // word is gathered.
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

}  // namespace

// --- The trees -----------------------------------------------------------

namespace {

// Tree `tree`'s chart; `box_sizes` as chart::ChartRequest's.
chart::ChartPick pick_tree(const files::RelativeHeader& header,
                           const files::RelativeRecords& records, const family::FamilyFiles& family,
                           int tree, bool box_sizes, chart::DescentChart* chart, std::string* why,
                           const family::FamilyLinks* links) {
  // Both uses of a tree come through here: site_trees asks without box sizes and with no links,
  // site_chart with box sizes and the links the site already holds. The tree number and the other
  // defaults of the request are thus the same in both, which site_chart needs to get the same tree
  // again.
  chart::ChartRequest request;
  request.tree = tree;
  request.box_sizes = box_sizes;
  return chart::pick_descent(header, records, family, request, chart, why, links);
}

}  // namespace

std::vector<SiteTree> site_trees(const files::RelativeHeader& header,
                                 const files::RelativeRecords& records,
                                 const family::FamilyFiles& family,
                                 std::vector<std::string>* warnings) {
  // The set gives each tree number once and in ascending order, whatever the order of the member
  // pairs; the trees of the site, and so the table on the home page, keep that order.
  std::set<int> numbers;
  for (const auto& [tree, person] : family.tree_members) numbers.insert(tree);
  std::vector<SiteTree> trees;
  for (const int t : numbers) {
    chart::DescentChart chart;
    std::string why;
    if (pick_tree(header, records, family, t, false, &chart, &why, nullptr) !=
        chart::ChartPick::kPicked) {
      // A tree that cannot be picked does not stop the site: the reason goes to `warnings`, which
      // must not be null, and the remaining trees are still made. The result can therefore be
      // shorter than the set of numbers, and a position in it is not a tree number.
      warnings->push_back("tree " + number(t) + " is left out of the site: " + why);
      continue;
    }
    SiteTree st;
    st.tree = chart.tree;
    st.first_person = chart.first_person;
    st.generations = chart.generations;
    const std::size_t units = chart.units.units.size();
    st.person.reserve(units);
    st.reference.reserve(units);
    // `person` and `reference` are filled in step, one entry per unit of the chart, so one unit
    // index serves for both. Units that are references are kept in the lists but left out of
    // `size`, the number of persons shown for the tree: five units with one reference give a size
    // of 4.
    for (const chart::ChartUnit& u : chart.units.units) {
      st.person.push_back(u.person);
      st.reference.push_back(u.reference);
      if (!u.reference) ++st.size;
    }
    // These lists use the same unit index as `person`, and a negative parent ends the way up. The
    // chart itself goes at the end of the turn, so what stays in memory for a tree is these lists
    // and not its boxes.
    st.parent = std::move(chart.parent);
    st.generation = std::move(chart.generation);
    trees.push_back(std::move(st));
  }
  return trees;
}

chart::DescentChart site_chart(const files::RelativeHeader& header,
                               const files::RelativeRecords& records,
                               const family::FamilyFiles& family, const SiteTree& tree,
                               const family::FamilyLinks& links) {
  // `tree` must come from site_trees over the same files: the result of the pick is dropped here,
  // and no reason would be reported. Box sizes are asked for this time because the chart is to be
  // drawn.
  chart::DescentChart chart;
  std::string why;
  // The same files pick the same tree again.
  static_cast<void>(pick_tree(header, records, family, tree.tree, true, &chart, &why, &links));
  return chart;
}

// --- The site ------------------------------------------------------------

namespace {

// The search's sound codes of a person's names: Daitch-Mokotoff's of each
// word of both fields, each once, in order, parted by blanks.
std::string sound_codes(const files::Person& r, const SiteText& text) {
  // Surname and given names go into one set, so a code shared by two words appears once. Words are
  // parted before coding, so "Anna-Lena" can be found by the sound of either part.
  std::set<std::string> codes;
  for (const std::string_view field : {r.surname_text(), r.given_names_text()})
    for (const std::string& w : field_words(field))
      for (std::string& c : search::daitch_mokotoff(text.letters(w))) codes.insert(std::move(c));
  // The script splits this string at blanks and compares whole codes, so the separator must remain
  // one blank, with none in front.
  std::string out;
  for (const std::string& c : codes) out += (out.empty() ? "" : " ") + c;
  return out;
}

}  // namespace

// Builds the lookups that the const page functions read: first the trees of each person, then the
// names by initial and the list of surnames. links_ is made from family_links_, and members are
// initialized in the order of their declaration, so family_links_ must be declared before links_
// in the class.
FamilySite::FamilySite(const family::FamilyFiles& family, const std::vector<SiteTree>& trees,
                       SiteOptions options, const SiteText& text, ChartOf chart_of)
    : family_(family),
      trees_(trees),
      options_(std::move(options)),
      text_(text),
      chart_of_(std::move(chart_of)),
      family_links_(family),
      links_(family, family_links_) {
  const int n = family.persons();
  // The trees of each person, counted, then placed.
  tree_at_.assign(static_cast<std::size_t>(n) + 2, 0);
  // Holds for each person the last tree index in which he or she was taken, so that a person drawn
  // more than once in a tree is entered once, with the first unit that is not a reference.
  std::vector<int> last(static_cast<std::size_t>(n) + 1, -1);
  // The first pass counts and the second places. With three persons, the first in one tree and the
  // third in two, the counts add up to the starts 0, 0, 1, 1, 3. Placing moves each start to its
  // end, giving 0, 1, 1, 3, 3, and the shift by one person restores 0, 0, 1, 1, 3.
  for (const bool place : {false, true}) {
    // Without this reset the second pass would find the marks of the first, and a person in a
    // single tree would be skipped when it is time to place the entry.
    std::fill(last.begin(), last.end(), -1);
    for (std::size_t t = 0; t < trees.size(); ++t) {
      const SiteTree& tree = trees[t];
      for (std::size_t u = 0; u < tree.person.size(); ++u) {
        const int p = tree.person[u];
        // Both passes must skip the same units, since the second fills exactly the room the first
        // counted. The range test also keeps person numbers outside the NAME file from indexing
        // past the arrays.
        if (tree.reference[u] || p < 1 || p > n || last[p] == static_cast<int>(t)) continue;
        last[p] = static_cast<int>(t);
        if (place)
          tree_units_[tree_at_[p]++] = {static_cast<int>(t), static_cast<int>(u)};
        else
          ++tree_at_[p + 1];
      }
    }
    if (!place) {
      // Counts were entered one slot late, at p + 1, so the running sum leaves in slot p the
      // number of entries before person p, which is where his or her range begins. The last slot
      // is the total and sizes tree_units_.
      for (int p = 1; p <= n + 1; ++p) tree_at_[p] += tree_at_[p - 1];
      tree_units_.resize(tree_at_[n + 1]);
    } else {
      // Each start moved on to the next one's: back by one person.
      for (int p = n + 1; p >= 1; --p) tree_at_[p] = tree_at_[p - 1];
      tree_at_[0] = 0;
    }
  }
  // The names by initial, each with its sort key (surname, then given
  // names), the keys kept in one text while they are sorted.
  struct Keyed {
    int person = 0;
    // An offset and a length instead of a view, because `keys` grows while persons are added and
    // may move its storage; views taken then would dangle.
    std::size_t at = 0, size = 0;  // the key in `keys`
  };
  std::string keys;
  std::map<std::string, std::vector<Keyed>> by_initial;
  // The text follows the sort key in the map's key, so two spellings with equal sort keys stay
  // separate entries and stand next to each other.
  std::map<std::string, Surname> surnames;  // by sort key, then text
  for (int p = 1; p <= n; ++p) {
    if (!family.holds(p)) continue;
    // `hidden` may be empty or shorter than the person list; a number past its end counts as not
    // hidden. Hidden persons are left out of the name lists, the surname counts and the search
    // index, but write_site still writes their pages, since relatives and charts link to them.
    if (p < static_cast<int>(options_.hidden.size()) && options_.hidden[p]) continue;
    const files::Person& r = *family.person[p];
    const std::string initial = initial_of(text.fold(r.surname_text()));
    const std::string key = text.sort_key(r.surname_text());
    const std::size_t at = keys.size();
    keys += key;
    // The separator sorts below letters, so the surname decides before the given names do. With
    // plain letters as keys, "berg" and "eva" would run together as "bergeva" and sort after
    // "bergeradam"; parted, Berg comes before Berger.
    keys += '\x01';
    keys += text.sort_key(r.given_names_text());
    by_initial[initial].push_back({p, at, keys.size() - at});
    const std::string shown = family::name_field(r.surname_text());
    // A person without a surname still stands in a name list, but adds no entry to the surnames of
    // the home page.
    if (!shown.empty()) {
      Surname& s = surnames[key + '\x01' + shown];
      s.text = shown;
      s.initial = initial;
      ++s.count;
    }
  }
  for (auto& [initial, list] : by_initial) {
    // Views are taken from here on, when `keys` no longer grows.
    const auto key_of = [&keys](const Keyed& e) {
      return std::string_view(keys).substr(e.at, e.size);
    };
    // Persons were added in number order, and the stable sort keeps that order where surname and
    // given names have equal keys, so the same files give the same pages.
    std::stable_sort(list.begin(), list.end(),
                     [&](const Keyed& a, const Keyed& b) { return key_of(a) < key_of(b); });
    // initials_ and names_ run in parallel: position i of one belongs to position i of the other,
    // so whatever reorders one must reorder the other.
    initials_.push_back(initial);
    std::vector<int> persons;
    persons.reserve(list.size());
    for (const Keyed& e : list) persons.push_back(e.person);
    names_.push_back(std::move(persons));
    // Swapping with an empty vector frees the storage now, so the sorted entries and the finished
    // lists are not all held until the constructor ends.
    std::vector<Keyed>().swap(list);
  }
  // "other" last, after Z.
  const auto other = std::find(initials_.begin(), initials_.end(), "other");
  if (other != initials_.end()) {
    const std::size_t i = static_cast<std::size_t>(other - initials_.begin());
    std::rotate(initials_.begin() + static_cast<long>(i),
                initials_.begin() + static_cast<long>(i) + 1, initials_.end());
    std::rotate(names_.begin() + static_cast<long>(i), names_.begin() + static_cast<long>(i) + 1,
                names_.end());
  }
  for (auto& [key, s] : surnames) surnames_.push_back(std::move(s));
}

// Gives plain text, not markup; callers escape it. It is not empty even for a number the files do
// not hold or a record without a name, so a link or heading made from it has something to show.
std::string FamilySite::display_name(int p) const {
  if (!family_.holds(p)) return "No. " + number(p) + " (not in the NAME file)";
  const std::string name = family::person_name(*family_.person[p]);
  return name.empty() ? "No. " + number(p) + " (no name recorded)" : name;
}

// The text begins with its own blank, so callers can append it without a test: " (1850–1910)", "
// (1850–)" or " (–1910)", and nothing when neither year is known.
std::string FamilySite::life_years(int p) const {
  if (!family_.holds(p)) return {};
  const files::Person& r = *family_.person[p];
  const std::string b = year_of(r.birth), d = year_of(r.death);
  if (b.empty() && d.empty()) return {};
  return " (" + b + "\xE2\x80\x93" + d + ")";
}

// `from` is the folder of the page the link stands on: empty for the top, which gives "p/", "p"
// for the person pages themselves, which gives no prefix, and another folder, which gives "../p/".
// A person who is not held gets plain text, because write_site makes no page for that number and a
// link would lead nowhere.
std::string FamilySite::person_link(int p, std::string_view from) const {
  if (!family_.holds(p)) return family::markup_escaped(display_name(p));
  const std::string up = from == "p" ? "" : from.empty() ? "p/" : "../p/";
  return "<a href=\"" + up + number(p) + ".html\">" + family::markup_escaped(display_name(p)) +
         "</a>" + family::markup_escaped(life_years(p));
}

std::string FamilySite::home_page() const {
  std::string m = "<h1>" + family::markup_escaped(options_.title) + "</h1>\n";
  const files::DatePair update = family_.update;
  int persons = 0, marriages = 0;
  // The counts cover records that are present, gaps left out. Hidden persons are counted here,
  // though the name lists leave them out, so the two totals can differ.
  for (int p = 1; p <= family_.persons(); ++p) persons += family_.holds(p);
  for (const auto& mar : family_.marriage) marriages += mar.has_value();
  // The day of writing comes from the options, not from a clock, so equal input gives an equal
  // page. Month and day are padded to two digits: 5 March 2024 gives 2024-03-05.
  m += "<p class=\"updated\">The family's files were last updated on " +
       (update.recorded() ? family::markup_escaped(family::date_text(update, ' '))
                          : std::string("a date not recorded")) +
       "; this site was written on " + number(options_.written.year) + "-" +
       (options_.written.month < 10 ? "0" : "") + number(options_.written.month) + "-" +
       (options_.written.day < 10 ? "0" : "") + number(options_.written.day) + ".</p>\n";
  m += "<p class=\"counts\">" + number(persons) + " persons, " + number(marriages) +
       " marriages, " + number(static_cast<long>(trees_.size())) + " trees.</p>\n";
  // The test is whether the list of hidden persons was given at all, not whether someone in it is
  // hidden. Names and dates are not replaced by the page functions: they print what the records
  // hold, so the family passed in must already carry the texts fit to be shown.
  if (!options_.hidden.empty())
    m +=
        "<p class=\"private\">Persons who may be living are shown as \xE2\x80\x9CLiving\xE2\x80\x9D"
        ", without dates.</p>\n";

  // The ids q, search-status and results and the radio name "by" are looked up by the script, so a
  // change here needs one there. With scripts running, onsubmit keeps the Enter key from leaving
  // the page; without them the form leads to the list of all names, and the status line shows the
  // same link until the script replaces it.
  m += "<section id=\"search\" class=\"search\" aria-labelledby=\"search-heading\">\n"
       "<h2 id=\"search-heading\">Search</h2>\n"
       "<form role=\"search\" action=\"n/index.html\" onsubmit=\"return false\">\n"
       "<p><label for=\"q\">Name or year</label>\n"
       "<input type=\"search\" id=\"q\" name=\"q\" autocomplete=\"off\"></p>\n"
       "<fieldset><legend>Match names</legend>\n"
       "<label><input type=\"radio\" name=\"by\" value=\"spelling\" checked> by spelling</label>\n"
       "<label><input type=\"radio\" name=\"by\" value=\"sound\"> by sound</label>\n"
       "</fieldset>\n</form>\n"
       "<p id=\"search-status\" role=\"status\" aria-live=\"polite\">"
       "The search needs JavaScript; <a href=\"n/index.html\">all names</a> are listed by "
       "initial.</p>\n<ul id=\"results\"></ul>\n</section>\n";

  m += "<section aria-labelledby=\"trees-heading\">\n<h2 id=\"trees-heading\">Trees</h2>\n";
  if (trees_.empty()) {
    m += "<p>The files hold no tree.</p>\n";
  } else {
    m += "<table>\n<thead><tr><th scope=\"col\">Tree</th><th scope=\"col\">Progenitor</th>"
         "<th scope=\"col\">Persons</th></tr></thead>\n<tbody>\n";
    for (const SiteTree& t : trees_) {
      m += "<tr><td><a href=\"t/" + number(t.tree) + ".html\">Tree " + number(t.tree) +
           "</a></td><td>" + person_link(t.first_person, "") + "</td><td>" + number(t.size) +
           "</td></tr>\n";
    }
    m += "</tbody>\n</table>\n";
  }
  m += "</section>\n";

  m += "<section aria-labelledby=\"surnames-heading\">\n"
       "<h2 id=\"surnames-heading\">Surnames</h2>\n<ul class=\"surnames\">\n";
  // The initial was stored with the surname from the same fold that chose the person's list, so
  // the page linked to is one that write_site makes.
  for (const Surname& s : surnames_) {
    m += "<li><a href=\"n/" + s.initial + ".html\">" + family::markup_escaped(s.text) + "</a> " +
         number(s.count) + "</li>\n";
  }
  m += "</ul>\n</section>\n";
  return page(options_.title, "home", 0, options_.title, "", std::move(m), true);
}

std::string FamilySite::person_page(int p) const {
  // The person must be held: the record is read without a test, and write_site checks this before
  // it calls.
  const files::Person& r = *family_.person[p];
  const std::string name = display_name(p);
  std::string crumbs;
  // The range set up by the constructor; it is used twice, for the breadcrumbs and for the list of
  // trees at the end. Equal ends mean the person is in no tree.
  const auto first_tree = tree_units_.begin() + tree_at_[p];
  const auto end_tree = tree_units_.begin() + tree_at_[p + 1];
  if (first_tree != end_tree) {
    // Up the first tree that holds the person, to its progenitor.
    const auto [t, unit] = *first_tree;
    const SiteTree& tree = trees_[t];
    std::vector<int> up;
    // Climbs from the person's parent to the progenitor, whose own parent is negative. The list
    // comes out nearest first, so it is written in reverse below; the person is not in it and is
    // added last, as the current page and without a link.
    for (int u = tree.parent[unit]; u >= 0; u = tree.parent[u]) up.push_back(u);
    crumbs = "<nav aria-label=\"Breadcrumbs\" class=\"crumbs\"><ol>\n<li><a href=\"../t/" +
             number(tree.tree) + ".html\">Tree " + number(tree.tree) + "</a></li>\n";
    for (auto it = up.rbegin(); it != up.rend(); ++it)
      crumbs += "<li>" + person_link(tree.person[*it], "p") + "</li>\n";
    crumbs += "<li aria-current=\"page\">" + family::markup_escaped(name) + "</li>\n</ol></nav>\n";
  }
  std::string m = "<article class=\"person\">\n<h1>" + family::markup_escaped(name) + "</h1>\n";
  // A living person's married name would tell the husband's surname.
  const bool hidden = p < static_cast<int>(options_.hidden.size()) && options_.hidden[p];
  const std::string married = hidden ? std::string() : family::married_surname(family_, p);
  if (!married.empty())
    m += "<p class=\"married\">Married name: " +
         family::markup_escaped(family::name_field(r.given_names_text()).empty()
                                    ? married
                                    : family::name_field(r.given_names_text()) + " " + married) +
         "</p>\n";
  m += "<dl class=\"facts\">\n<dt>Sex</dt><dd>" + sex_words(r.sex) + "</dd>\n";
  m += "<dt>Born</dt><dd>" + date_words(r.birth, files::birth_mark(r)) + "</dd>\n";
  m += "<dt>Died</dt><dd>" + date_words(r.death, files::death_mark(r)) + "</dd>\n";
  m += "<dt>ID number</dt><dd>" + number(r.id) + "</dd>\n";
  m += "<dt>Person number</dt><dd>" + number(p) + "</dd>\n</dl>\n";

  // Parents: those of the trees, then those the marriages give.
  const std::vector<int> parents = links_.parents(p);
  const std::vector<search::OtherParent> others = links_.other_parents(p);
  m += "<section aria-labelledby=\"parents\">\n<h2 id=\"parents\">Parents</h2>\n";
  if (parents.empty() && others.empty()) {
    m += "<p>No parent recorded.</p>\n";
  } else {
    m += "<ul>\n";
    for (const int q : parents) m += "<li>" + person_link(q, "p") + "</li>\n";
    for (const search::OtherParent& o : others) {
      m += "<li>" + person_link(o.person, "p") + " (inferred: the spouse in marriage " +
           number(o.marriage) + " of " + family::markup_escaped(display_name(o.parent)) +
           (o.undecided ? "; the dates do not decide which marriage" : "") + ")</li>\n";
    }
    m += "</ul>\n";
  }
  m += "</section>\n";

  // The marriages, each with the children of that couple.
  const std::vector<int> children = links_.children(p);
  // Groups the children by the marriage they belong to, with 0 for those whose marriage is not
  // known. Each group is then printed under its marriage and removed.
  std::map<int, std::vector<int>> by_marriage;
  for (const int c : children) {
    int marriage = 0;
    const std::vector<int> tree_parents = links_.parents(c);
    // There are two ways to be a parent here. If the trees name p as a parent, the marriage comes
    // from the link between p and the child; if p was inferred as the other parent, it comes from
    // the entry that inferred it.
    if (std::find(tree_parents.begin(), tree_parents.end(), p) != tree_parents.end()) {
      marriage = family_links_.link(p, c).marriage;
    } else {
      for (const search::OtherParent& o : links_.other_parents(c))
        if (o.person == p) marriage = o.marriage;
    }
    by_marriage[marriage].push_back(c);
  }
  const std::vector<int> marriages = links_.marriages(p);
  m += "<section aria-labelledby=\"marriages\">\n<h2 id=\"marriages\">Marriages</h2>\n";
  if (marriages.empty()) m += "<p>No marriage recorded.</p>\n";
  for (const int mi : marriages) {
    const files::Marriage& mar = *family_.marriage[mi];
    // A spouse number of zero or below, or one that names the person again, is shown as "not
    // recorded" and not as a link to the same page.
    const int spouse = files::spouse_of(mar, p);
    m += "<h3>Marriage " + number(mi);
    if (mar.date.recorded()) m += ", " + family::markup_escaped(family::date_text(mar.date, ' '));
    m += "</h3>\n<p>Spouse: " +
         (spouse > 0 && spouse != p ? person_link(spouse, "p") : std::string("not recorded")) +
         "</p>\n";
    const auto it = by_marriage.find(mi);
    if (it != by_marriage.end()) {
      m += "<p>Children:</p>\n<ul>\n";
      for (const int c : it->second) m += "<li>" + person_link(c, "p") + "</li>\n";
      m += "</ul>\n";
      // Taking the group out keeps its children from being listed a second time in the section for
      // children of no recorded marriage.
      by_marriage.erase(it);
    }
  }
  m += "</section>\n";
  std::vector<int> rest;
  // What is left are the children under 0 and those whose marriage is not in this person's list.
  // The groups come in order of marriage, so the sort puts the children back in person order:
  // groups of 9, 12 and of 4 give 4, 9, 12.
  for (const auto& [mi, list] : by_marriage) rest.insert(rest.end(), list.begin(), list.end());
  std::sort(rest.begin(), rest.end());
  if (!rest.empty()) {
    m += "<section aria-labelledby=\"children\">\n<h2 id=\"children\">Children of no recorded "
         "marriage</h2>\n<ul>\n";
    for (const int c : rest) m += "<li>" + person_link(c, "p") + "</li>\n";
    m += "</ul>\n</section>\n";
  }

  m += "<section aria-labelledby=\"trees\">\n<h2 id=\"trees\">Trees</h2>\n";
  if (first_tree == end_tree) {
    m += "<p>In no tree.</p>\n";
  } else {
    m += "<ul>\n";
    for (auto it = first_tree; it != end_tree; ++it) {
      const SiteTree& tree = trees_[it->first];
      // The generation is read at the unit stored with the tree, the first in that tree that is
      // not a reference.
      m += "<li><a href=\"../t/" + number(tree.tree) + ".html\">Tree " + number(tree.tree) +
           "</a>, generation " + number(tree.generation[it->second]) + "</li>\n";
    }
    m += "</ul>\n";
  }
  m += "</section>\n</article>\n";
  return page(name + " \xE2\x80\x93 " + options_.title, "person-page", 1, options_.title, crumbs,
              std::move(m), false);
}

namespace {

// Hands `text` to `out` with markup's characters escaped, a piece at a time.
void put_escaped(std::string_view text, const Pieces& out) {
  // Escaping can make text longer, so a long register is escaped in pieces of 64 KiB and never
  // held a second time in full. The characters to escape are single bytes, so a cut cannot split
  // one.
  constexpr std::size_t kPiece = 64 * 1024;
  for (std::size_t at = 0; at < text.size(); at += kPiece)
    out(family::markup_escaped(text.substr(at, kPiece)));
}

}  // namespace

std::string FamilySite::tree_page(int index) const {
  // Collects the pieces of the streaming version, so both give the same bytes.
  std::string page_text;
  tree_page(index, [&page_text](std::string_view piece) { page_text += piece; });
  return page_text;
}

// `index` is a position in trees_, not a tree number, and is not checked. The page is handed out
// in order as it is made: head, chart, register and tail. A caller that stores the pieces must
// keep that order.
void FamilySite::tree_page(int index, const Pieces& out) const {
  const SiteTree& t = trees_[index];
  const std::string title =
      "Tree " + number(t.tree) + ": the descendants of " + display_name(t.first_person);
  std::string m = page_head(title + " \xE2\x80\x93 " + options_.title, "tree-page", 1,
                            options_.title, "", false);
  m += "<h1>" + family::markup_escaped(title) + "</h1>\n";
  m += "<p>Progenitor: " + person_link(t.first_person, "p") + "; " + number(t.size) +
       " persons in " + number(t.generations) + " generations.</p>\n";
  m += "<section aria-labelledby=\"chart-heading\">\n<h2 id=\"chart-heading\">Chart</h2>\n"
       "<p class=\"chart-help\">Each box opens its person. Drag or swipe to move the chart; the "
       "wheel, a pinch or the keys + and \xE2\x88\x92 zoom, the arrow keys move it and 0 shows it "
       "whole.</p>\n"
       "<div class=\"chart-tools\" hidden><button type=\"button\" data-zoom=\"in\">Zoom in</button>"
       "<button type=\"button\" data-zoom=\"out\">Zoom out</button>"
       "<button type=\"button\" data-zoom=\"whole\">Whole chart</button></div>\n"
       "<div class=\"chart\" tabindex=\"0\" role=\"region\" aria-label=\"Chart of tree ";
  m += number(t.tree);
  m += "\">\n";
  // The text so far goes out before the chart is made, since what follows is written straight to
  // `out`.
  out(m);
  // Made here, for this page alone, and handed out as it is drawn: a large
  // family's charts and drawings are not held at once.
  const chart::DescentChart chart = chart_of_(t, family_links_);
  // Lets the XML declaration be looked for in the first piece alone. The cut runs through that
  // piece's first line break, so the declaration and its line end must arrive together; with no
  // line break, npos + 1 wraps to 0 and nothing is cut.
  bool first = true;
  chart::chart_svg(
      family_, chart, chart::descent_layout(chart),
      [](int person) { return "../p/" + std::to_string(person) + ".html"; },
      [&](std::string_view piece) {
        // The page is the document: the drawing goes in without the XML
        // declaration.
        if (first && piece.rfind("<?xml", 0) == 0) piece.remove_prefix(piece.find('\n') + 1);
        first = false;
        out(piece);
      });
  out("</div>\n</section>\n"
      "<section aria-labelledby=\"register-heading\">\n"
      "<h2 id=\"register-heading\">Register</h2>\n<pre class=\"register\">");
  // The register is plain text set inside a pre element, so it is escaped, unlike the drawing
  // above. It is made from the same chart, so both show the same tree.
  put_escaped(chart::descent_register(family_, chart, false), out);
  out("</pre>\n</section>\n");
  out(kPageTail);
}

std::string FamilySite::names_index_page() const {
  std::string m = "<h1>All names</h1>\n<ul class=\"initials\">\n";
  // The link uses the initial as stored, which is the file name, while the label writes "Other"
  // with a capital. Each count is the length of the list in names_ at the same position, so hidden
  // persons are not in it.
  for (std::size_t i = 0; i < initials_.size(); ++i) {
    m += "<li><a href=\"" + initials_[i] + ".html\">" +
         (initials_[i] == "other" ? std::string("Other") : initials_[i]) + "</a> " +
         number(static_cast<long>(names_[i].size())) + "</li>\n";
  }
  m += "</ul>\n";
  return page("All names \xE2\x80\x93 " + options_.title, "names-page", 1, options_.title, "",
              std::move(m), false);
}

// An initial that is not in the list gives a page with the row of initials and an empty list of
// names, not a failure.
std::string FamilySite::names_page(const std::string& initial) const {
  const auto it = std::find(initials_.begin(), initials_.end(), initial);
  const std::string label = initial == "other" ? "Other initials" : initial;
  std::string m = "<h1>Names: " + family::markup_escaped(label) + "</h1>\n";
  m += "<nav aria-label=\"Initials\" class=\"initials\"><ul>\n";
  for (const std::string& i : initials_)
    m += "<li><a href=\"" + i + ".html\"" + (i == initial ? " aria-current=\"page\"" : "") + ">" +
         (i == "other" ? std::string("Other") : i) + "</a></li>\n";
  m += "</ul></nav>\n<ul class=\"names\">\n";
  if (it != initials_.end()) {
    for (const int person : names_[static_cast<std::size_t>(it - initials_.begin())]) {
      const files::Person& r = *family_.person[person];
      std::string shown = family::person_name_surname_first(r);
      // A record without a name would give an empty link; the fallback shows its number, such as
      // "No. 6 (no name recorded)".
      if (shown.empty()) shown = display_name(person);
      m += "<li><a href=\"../p/" + number(person) + ".html\">" + family::markup_escaped(shown) +
           "</a>" + family::markup_escaped(life_years(person)) + "</li>\n";
    }
  }
  m += "</ul>\n";
  return page("Names: " + label + " \xE2\x80\x93 " + options_.title, "names-page", 1,
              options_.title, "", std::move(m), false);
}

std::string FamilySite::search_index() const {
  std::string index;
  search_index([&index](std::string_view piece) { index += piece; });
  return index;
}

// Writes a script that sets one global object, read by the search in site.js. The rules keep their
// order, because the script takes the first one whose letters match at a position. A rule is an
// array of letters, code at the start, code before a vowel and code elsewhere, and the script
// reads these as positions 0 to 3.
void FamilySite::search_index(const Pieces& out) const {
  std::string text = "\"use strict\";\nwindow.familySearch = {\"rules\": [";
  bool first = true;
  for (const search::DmRule& r : search::daitch_mokotoff_rules()) {
    text += std::string(first ? "" : ",") + "[" + js_string(r.group) + "," + js_string(r.start) +
            "," + js_string(r.before_vowel) + "," + js_string(r.other) + "]";
    first = false;
  }
  text += "],\n\"persons\": [\n";
  out(text);
  // A person a line, made as it is written: of each person shown, the
  // number, the name, the names folded, their sound codes and the years.
  first = true;
  for (int p = 1; p <= family_.persons(); ++p) {
    if (!family_.holds(p)) continue;
    if (p < static_cast<int>(options_.hidden.size()) && options_.hidden[p]) continue;
    const files::Person& r = *family_.person[p];
    // The names are folded by the caller's fold, while the typed words are folded in the browser
    // by the script's own. The two must agree on a name, or a correct spelling would find no one.
    const std::string folded =
        text_.fold(r.surname_text()) + " " + text_.fold(r.given_names_text());
    // The script reads these six values by position, from p[0], the number, to p[5], the year of
    // death, so a new one belongs at the end. An unknown year is written as 0, which JavaScript
    // treats as false and leaves blank. The comma stands before each entry but the first, so none
    // trails.
    out(std::string(first ? "" : ",\n") + "[" + number(p) + "," + js_string(display_name(p)) + "," +
        js_string(folded) + "," + js_string(sound_codes(r, text_)) + "," +
        number(r.birth.year > 0 ? r.birth.year : 0) + "," +
        number(r.death.year > 0 ? r.death.year : 0) + "]");
    first = false;
  }
  out("\n]};\n");
}

std::string FamilySite::marker() {
  return "This folder is a family site that vzsite wrote; vzsite --force replaces it whole.\n";
}

// The folders come first, since the paths below lie in them. `s` carries the first failure through
// the rest: later steps test it and do nothing, and it is returned as it came.
platform::Status FamilySite::write_site(
    const std::function<platform::Status(const std::string&)>& folder, const Sink& file,
    const std::function<void(long done, long total)>& progress) const {
  for (const char* f : {"p", "t", "n"}) {
    platform::Status s = folder(f);
    if (!s.ok()) return s;
  }
  const auto put = [&](const std::string& path, const std::string& bytes) {
    // `bytes` is captured by reference and often refers to a temporary that lives until the call
    // to `put` ends. The sink must therefore run the writer before it returns and not keep it for
    // later.
    return file(path, [&bytes](const Pieces& out) { out(bytes); });
  };
  // The marker is the first file written, so a run that stops halfway has already left it in the
  // folder.
  platform::Status s = put(std::string(kSiteMarker), marker());
  if (s.ok()) s = put("style.css", style_sheet());
  if (s.ok()) s = put("site.js", script());
  // The index and the tree pages are made while they are written; the other files are built whole
  // as strings first.
  if (s.ok()) s = file("search.js", [this](const Pieces& out) { search_index(out); });
  if (s.ok()) s = put("index.html", home_page());
  if (s.ok()) s = put("n/index.html", names_index_page());
  for (const std::string& i : initials_)
    if (s.ok()) s = put("n/" + i + ".html", names_page(i));
  for (std::size_t t = 0; t < trees_.size() && s.ok(); ++t)
    s = file("t/" + number(trees_[t].tree) + ".html",
             [this, t](const Pieces& out) { tree_page(static_cast<int>(t), out); });
  const long total = family_.persons();
  for (int p = 1; p <= family_.persons() && s.ok(); ++p) {
    // Person numbers with no record get no page, which matches person_link, where such a number is
    // plain text.
    if (family_.holds(p)) s = put("p/" + number(p) + ".html", person_page(p));
    // Reports by person number, not by pages written: 600 persons give reports at 256, 512 and
    // 600. `progress` may be empty.
    if (progress && (p % 256 == 0 || p == family_.persons())) progress(p, total);
  }
  return s;
}

}  // namespace site

namespace site {

// The class names pair with those in the pages and the script. A chart is first a plain scrolling
// box; the script adds "zoomable", and the rules for that class stop the scrolling and fit the
// drawing to a fixed height. touch-action: none leaves swipes and pinches on a chart to the
// script. Printing hides the search, the chart's buttons and the page frame.
std::string FamilySite::style_sheet() {
  // In a raw string the backslash in "\203A" reaches the browser unchanged, as the CSS escape it
  // is meant to be.
  return R"css(/* The family site: screen, phone and print. */
:root { color-scheme: light; }
* { box-sizing: border-box; }
body { margin: 0 auto; max-width: 60rem; padding: 0 1rem 2rem; font: 1rem/1.5 "DejaVu Sans",
  Verdana, sans-serif; color: #1a1a1a; background: #fff; }
a { color: #0645ad; }
a:visited { color: #5a2d82; }
a:focus-visible, .chart:focus-visible, button:focus-visible, input:focus-visible {
  outline: 3px solid #b35900; outline-offset: 2px; }
.skip { position: absolute; left: -999rem; }
.skip:focus { left: 1rem; top: 0.5rem; background: #fff; padding: 0.25rem 0.5rem; }
header { border-bottom: 1px solid #767676; padding: 0.5rem 0; }
header .site { margin: 0; font-weight: bold; }
nav ul, nav ol { list-style: none; margin: 0.25rem 0; padding: 0; display: flex; flex-wrap: wrap;
  gap: 0.25rem 1rem; }
.crumbs li + li::before { content: "\203A"; margin-right: 0.5rem; color: #595959; }
footer { border-top: 1px solid #767676; margin-top: 2rem; color: #595959; font-size: 0.875rem; }
h1 { font-size: 1.75rem; line-height: 1.25; }
dl.facts { display: grid; grid-template-columns: max-content 1fr; gap: 0.25rem 1rem; }
dl.facts dt { font-weight: bold; }
dl.facts dd { margin: 0; }
table { border-collapse: collapse; }
th, td { text-align: left; padding: 0.25rem 0.75rem 0.25rem 0; border-bottom: 1px solid #d0d0d0; }
ul.surnames { columns: 14rem; padding-left: 1.25rem; }
ul.initials, nav.initials ul { list-style: none; padding: 0; display: flex; flex-wrap: wrap;
  gap: 0.5rem 1rem; }
fieldset { border: 1px solid #767676; margin: 0.5rem 0; }
input[type=search] { font: inherit; padding: 0.25rem; width: min(100%, 24rem);
  border: 1px solid #595959; }
button { font: inherit; margin: 0 0.5rem 0.5rem 0; padding: 0.25rem 0.75rem; color: #1a1a1a;
  background: #f0f0f0; border: 1px solid #595959; }
.chart { overflow: auto; border: 1px solid #767676; max-height: 80vh; touch-action: none; }
.chart.zoomable { overflow: hidden; height: 70vh; }
.chart.zoomable svg { width: 100%; height: 100%; }
.chart svg a:focus rect { stroke: #b35900; stroke-width: 3; }
pre.register { overflow: auto; font-size: 0.875rem; }
@media (max-width: 36rem) {
  body { padding: 0 0.5rem 1rem; }
  h1 { font-size: 1.4rem; }
  dl.facts { grid-template-columns: 1fr; }
  dl.facts dd { margin-bottom: 0.5rem; }
}
@media print {
  body { max-width: none; padding: 0; font-size: 10pt; color: #000; }
  header, footer, .skip, .search, .chart-tools, .chart-help { display: none; }
  a { color: #000; text-decoration: none; }
  article.person { break-after: page; break-inside: avoid; }
  .chart { overflow: visible; max-height: none; border: 0; }
}
)css";
}

// The search computes sound codes in the browser and compares them as whole strings with those
// written by sound_codes, so soundCodes must follow search::daitch_mokotoff step by step. A rule
// with alternatives, parted by "|", splits each branch in two or more; codes are cut or filled
// with zeros to six digits. Words of one to four digits are matched as years of birth or death, so
// "anna 1850" finds persons with a name word beginning with "anna" and 1850 as either year. At
// most 200 are listed, though all found are counted.
std::string FamilySite::script() {
  return R"js(// The family site's own script: the search of the home page and the
// zoom and pan of the charts. The pages work without it.
"use strict";
(function () {
  function letters(text) {
    var s = fold(text).replace(/ø/g, "o").replace(/æ/g, "ae").replace(/œ/g, "oe")
      .replace(/ł/g, "l").replace(/đ/g, "d").replace(/þ/g, "th");
    return s.toUpperCase().replace(/[^A-Z]/g, "");
  }
  function fold(text) {
    return text.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase()
      .replace(/ß/g, "ss").replace(/\s+/g, " ").trim();
  }
  // Daitch-Mokotoff, by the chart the search index carries.
  function soundCodes(word, rules) {
    var s = letters(word);
    if (!s) return [];
    var branches = [{ code: "", last: "", started: false }], lastChar = "";
    for (var i = 0; i < s.length;) {
      var rule = null;
      for (var r = 0; r < rules.length; r++)
        if (s.startsWith(rules[r][0], i)) { rule = rules[r]; break; }
      if (!rule) { i++; continue; }
      var next = i + rule[0].length;
      var codes = i === 0 ? rule[1] : next < s.length && "AEIOU".indexOf(s[next]) >= 0 ? rule[2] : rule[3];
      var force = (lastChar === "M" && s[i] === "N") || (lastChar === "N" && s[i] === "M");
      var grown = [];
      branches.forEach(function (b) {
        codes.split("|").forEach(function (piece) {
          var code = b.code;
          if (!b.started || force || !b.last.endsWith(piece)) code += piece;
          grown.push({ code: code.slice(0, 6), last: piece, started: true });
        });
      });
      branches = [];
      grown.forEach(function (b) {
        if (!branches.some(function (o) { return o.code === b.code && o.last === b.last; }))
          branches.push(b);
      });
      lastChar = s[i];
      i = next;
    }
    var set = {};
    branches.forEach(function (b) { set[(b.code + "000000").slice(0, 6)] = true; });
    return Object.keys(set).sort();
  }

  function search() {
    var data = window.familySearch, box = document.getElementById("q");
    var status = document.getElementById("search-status"), list = document.getElementById("results");
    if (!box || !status || !list) return;
    if (!data) { status.textContent = "The search index could not be loaded."; return; }
    status.textContent = "Type a name, a part of one or a year.";
    function run() {
      var bySound = document.querySelector("input[name=by][value=sound]").checked;
      // Words of letters and digits: "<b>Anna</b>" is found by "anna" and by "b".
      var words = fold(box.value).split(/[^\p{L}\p{N}]+/u).filter(Boolean), years = [], names = [];
      words.forEach(function (w) { (/^\d{1,4}$/.test(w) ? years : names).push(w); });
      var wanted = names.map(function (w) { return bySound ? soundCodes(w, data.rules) : [w]; });
      list.textContent = "";
      if (!words.length) { status.textContent = "Type a name, a part of one or a year."; return; }
      var found = data.persons.filter(function (p) {
        var own = bySound ? p[3].split(" ") : p[2].split(/[^\p{L}\p{N}]+/u);
        var namesOk = wanted.every(function (alternatives) {
          return alternatives.some(function (a) {
            return own.some(function (o) { return bySound ? o === a : o.startsWith(a); });
          });
        });
        var yearsOk = years.every(function (y) { return String(p[4]) === y || String(p[5]) === y; });
        return namesOk && yearsOk;
      });
      var shown = found.slice(0, 200);
      shown.forEach(function (p) {
        var li = document.createElement("li"), a = document.createElement("a");
        a.href = "p/" + p[0] + ".html";
        a.textContent = p[1];
        li.appendChild(a);
        if (p[4] || p[5]) li.appendChild(document.createTextNode(" (" + (p[4] || "") + "\u2013" + (p[5] || "") + ")"));
        list.appendChild(li);
      });
      status.textContent = found.length === 0 ? "No person found." :
        found.length + (found.length === 1 ? " person found" : " persons found") +
        (found.length > shown.length ? ", the first " + shown.length + " shown." : ".");
    }
    box.addEventListener("input", run);
    document.querySelectorAll("input[name=by]").forEach(function (r) { r.addEventListener("change", run); });
    if (box.value) run();
  }

  function chart(area) {
    var svg = area.querySelector("svg");
    if (!svg || !svg.viewBox || !svg.viewBox.baseVal) return;
    var b = svg.viewBox.baseVal, whole = { x: b.x, y: b.y, w: b.width, h: b.height };
    var v = { x: whole.x, y: whole.y, w: whole.w, h: whole.h };
    area.classList.add("zoomable");
    var tools = area.parentNode.querySelector(".chart-tools");
    if (tools) tools.hidden = false;
    function show() { svg.setAttribute("viewBox", v.x + " " + v.y + " " + v.w + " " + v.h); }
    function point(clientX, clientY) {
      var m = svg.getScreenCTM();
      if (!m) return { x: v.x + v.w / 2, y: v.y + v.h / 2 };
      var p = svg.createSVGPoint();
      p.x = clientX; p.y = clientY;
      return p.matrixTransform(m.inverse());
    }
    function zoom(f, at) {
      if (!at) at = { x: v.x + v.w / 2, y: v.y + v.h / 2 };
      var w = v.w * f;
      if (w < whole.w / 50 || w > whole.w * 4) return;
      v.x = at.x - (at.x - v.x) * f; v.y = at.y - (at.y - v.y) * f; v.w = w; v.h *= f;
      show();
    }
    function pan(dx, dy) { v.x += dx; v.y += dy; show(); }
    function reset() { v = { x: whole.x, y: whole.y, w: whole.w, h: whole.h }; show(); }
    area.addEventListener("wheel", function (e) {
      e.preventDefault();
      zoom(e.deltaY < 0 ? 0.8 : 1.25, point(e.clientX, e.clientY));
    }, { passive: false });
    var pointers = {}, moved = false, pinch = 0;
    function distance() {
      var k = Object.keys(pointers);
      if (k.length < 2) return 0;
      var a = pointers[k[0]], c = pointers[k[1]];
      return Math.hypot(a.x - c.x, a.y - c.y);
    }
    area.addEventListener("pointerdown", function (e) {
      pointers[e.pointerId] = { x: e.clientX, y: e.clientY };
      moved = false; pinch = distance();
    });
    area.addEventListener("pointermove", function (e) {
      var p = pointers[e.pointerId];
      if (!p) return;
      var m = svg.getScreenCTM(), scale = m ? 1 / m.a : 1;
      if (Object.keys(pointers).length >= 2) {
        pointers[e.pointerId] = { x: e.clientX, y: e.clientY };
        var d = distance();
        if (pinch > 0 && d > 0) zoom(pinch / d, point(e.clientX, e.clientY));
        pinch = d; moved = true;
        return;
      }
      var dx = e.clientX - p.x, dy = e.clientY - p.y;
      if (!moved && Math.abs(dx) + Math.abs(dy) < 5) return;
      moved = true;
      pointers[e.pointerId] = { x: e.clientX, y: e.clientY };
      pan(-dx * scale, -dy * scale);
    });
    function up(e) { delete pointers[e.pointerId]; pinch = distance(); }
    area.addEventListener("pointerup", up);
    area.addEventListener("pointercancel", up);
    area.addEventListener("click", function (e) {
      if (moved) { e.preventDefault(); moved = false; }
    }, true);
    area.addEventListener("keydown", function (e) {
      var step = v.w / 10;
      var keys = {
        ArrowLeft: function () { pan(-step, 0); }, ArrowRight: function () { pan(step, 0); },
        ArrowUp: function () { pan(0, -step); }, ArrowDown: function () { pan(0, step); },
        "+": function () { zoom(0.8); }, "=": function () { zoom(0.8); },
        "-": function () { zoom(1.25); }, "0": reset
      };
      if (e.target !== area || !keys[e.key]) return;
      e.preventDefault();
      keys[e.key]();
    });
    if (tools) tools.addEventListener("click", function (e) {
      var what = e.target.getAttribute && e.target.getAttribute("data-zoom");
      if (what === "in") zoom(0.8); else if (what === "out") zoom(1.25); else if (what === "whole") reset();
    });
  }

  function start() {
    search();
    document.querySelectorAll(".chart").forEach(chart);
  }
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start);
  else start();
})();
)js";
}

}  // namespace site
