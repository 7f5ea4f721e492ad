// The family website: the whole family as a folder of static pages that
// open from the disk, from any web server or from a stick, with nothing
// fetched from elsewhere. Every page is a pure function of the family read
// once (FamilyFiles) and of the trees' charts, so that the same files give
// the same bytes.
//
//   index.html       the title, the NAME file's update date, the counts, the
//                    trees with their progenitors and sizes, the surnames
//                    with their counts in the collation's order, the search
//   p/P.html         person P: the name (and the married surname), sex,
//                    birth and death with their marks in words, the
//                    parents, each marriage with its spouse, date and the
//                    children of that couple, the trees with the
//                    generation, the ID number; breadcrumbs up to the
//                    progenitor of the first tree
//   t/N.html         tree N: the chart's SVG (chart/descent_chart.h),
//                    each box a link to its person, and the register
//   n/index.html, n/X.html
//                    all names, surname first, by the initial of the
//                    folded surname (A to Z; "other" for the rest)
//   search.js        the search index, loaded once by the home page
//   site.js          the search and the chart's zoom and pan
//   style.css        the one style sheet: screen, phone and print
//   .vzsite          the marker that says the folder is such a site
//
// Texts are UTF-8 (the files' code page 437 through family_names.h) and
// every one is escaped. Pages work without JavaScript, the search aside.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_layout.h"
#include "chart/descent_chart.h"
#include "family/family_files.h"
#include "family/family_links.h"
#include "family/family_privacy.h"
#include "files/relative_file.h"
#include "platform/clock.h"
#include "platform/status.h"
#include "search/person_search.h"

namespace site {

// --- The site ------------------------------------------------------------

// The text services of the caller (collation/, through ICU), so that this
// library needs no Unicode library: code page 437 text in, UTF-8 out.
struct SiteText {
  std::function<std::string(std::string_view)> fold;      // case and accents aside
  std::function<std::string(std::string_view)> letters;   // the letters A to Z
  std::function<std::string(std::string_view)> sort_key;  // bytewise in reading order
};

// One tree of the site: what the home page and the person pages need of
// its chart, held for the whole run. The chart itself is made again for the
// tree's own page (site_chart) and let go after it, so that a large
// family's charts are never all held at once.
struct SiteTree {
  int tree = 0;
  int first_person = 0;  // the progenitor
  int size = 0;          // the persons drawn, each once
  int generations = 0;
  // Per unit of the chart, in its order: the person, whether the unit is a
  // reference to a box drawn before, its parent's unit (-1 at the top) and
  // its generation.
  std::vector<int> person, parent, generation;
  std::vector<char> reference;
};

// The trees of the RELATIVE file that have entries; a tree that cannot be
// drawn is left out with a line in `warnings`.
std::vector<SiteTree> site_trees(const files::RelativeHeader& header,
                                 const files::RelativeRecords& records,
                                 const family::FamilyFiles& family,
                                 std::vector<std::string>* warnings);

// The chart of a tree that site_trees gave, from the same files and the
// family's links.
chart::DescentChart site_chart(const files::RelativeHeader& header,
                               const files::RelativeRecords& records,
                               const family::FamilyFiles& family, const SiteTree& tree,
                               const family::FamilyLinks& links);

struct SiteOptions {
  std::string title;
  platform::LocalTime written;  // the date of writing, shown on the home page
  std::vector<char> hidden;     // per person number: hidden as living (may be empty)
};

inline constexpr std::string_view kSiteMarker = ".vzsite";

// The bytes of a file, handed out piece after piece in order.
using Pieces = std::function<void(std::string_view piece)>;

class FamilySite {
 public:
  // Makes a tree's chart again for its page (site_chart), through the
  // family's links the site holds.
  using ChartOf =
      std::function<chart::DescentChart(const SiteTree&, const family::FamilyLinks& links)>;

  // `family` (with the living already hidden, for a private site) and
  // `trees` must outlive the site; `chart_of` makes the chart of each of
  // `trees` for its page.
  FamilySite(const family::FamilyFiles& family, const std::vector<SiteTree>& trees,
             SiteOptions options, const SiteText& text, ChartOf chart_of = {});

  std::string home_page() const;
  std::string person_page(int p) const;
  // The two large files, whole or in pieces (the same bytes).
  std::string tree_page(int index) const;  // trees[index]
  void tree_page(int index, const Pieces& out) const;
  std::string search_index() const;
  void search_index(const Pieces& out) const;
  std::string names_index_page() const;
  std::string names_page(const std::string& initial) const;
  static std::string style_sheet();
  static std::string script();
  static std::string marker();

  // The initials the names pages are made for, in order.
  const std::vector<std::string>& initials() const { return initials_; }

  // Every file of the site in a fixed order, each made when it is sent:
  // `folders` first, then the files by their paths under the site's folder.
  // The sink writes the file `path` from the pieces `make` hands it, in
  // order. `progress` (when set) hears of each person page done, of
  // `persons`.
  using Sink = std::function<platform::Status(const std::string& path,
                                              const std::function<void(const Pieces&)>& make)>;
  platform::Status write_site(const std::function<platform::Status(const std::string&)>& folder,
                              const Sink& file,
                              const std::function<void(long done, long total)>& progress) const;

 private:
  std::string person_link(int p, std::string_view from) const;
  std::string display_name(int p) const;
  std::string life_years(int p) const;

  const family::FamilyFiles& family_;
  const std::vector<SiteTree>& trees_;
  SiteOptions options_;
  SiteText text_;
  ChartOf chart_of_;
  family::FamilyLinks family_links_;  // the one copy: the links and the charts use it too
  search::PersonLinks links_;
  // Per person p, tree_units_[tree_at_[p]] up to tree_at_[p + 1]: the
  // trees that draw p in full, each {tree index, unit}, in tree order.
  std::vector<int> tree_at_;
  std::vector<std::pair<int, int>> tree_units_;
  std::vector<std::string> initials_;
  std::vector<std::vector<int>> names_;  // per initial: the persons, in order
  struct Surname {
    std::string text, initial;
    int count = 0;
  };
  std::vector<Surname> surnames_;
};

}  // namespace site
