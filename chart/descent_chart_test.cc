#include "chart/descent_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chart/chart_text.h"
#include "family/family_dates.h"
#include "family/markup_text.h"

namespace chart {
namespace {

// A tree as its levels: each entry {parent's index in the level above,
// person, children followed}.
struct E {
  int parent;
  int person;
  bool followed = true;
};
using Tree = std::vector<std::vector<E>>;

// The records of a RELATIVE file holding `trees`, laid out as the system
// writes them: headers, roots, then each tree level by level.
struct Relative {
  files::RelativeHeader header;
  files::RelativeRecords records;
};

Relative relative_of(const std::vector<Tree>& trees) {
  Relative r;
  r.header.type = 'W';
  r.header.marker = 3;
  r.header.last_tree = static_cast<std::int16_t>(trees.size() - 1);
  r.records.resize(3 + trees.size());
  for (std::size_t t = 0; t < trees.size(); ++t) {
    const Tree& tree = trees[t];
    r.header.deepest_level =
        std::max<std::int16_t>(r.header.deepest_level, static_cast<std::int16_t>(tree.size() - 1));
    std::vector<long> header(tree.size());
    long at = static_cast<long>(r.records.size());
    for (std::size_t l = 0; l < tree.size(); ++l) {
      header[l] = at;
      at += 1 + static_cast<long>(tree[l].size());
    }
    r.records.resize(at);
    r.records[3 + t].level0_header = static_cast<std::int16_t>(header[0]);
    for (std::size_t l = 0; l < tree.size(); ++l) {
      const bool last = l + 1 == tree.size();
      r.records[header[l]].next_header = last ? 0 : static_cast<std::int16_t>(header[l + 1]);
      r.records[header[l]].entry_count = static_cast<std::int16_t>(tree[l].size());
      for (std::size_t i = 0; i < tree[l].size(); ++i) {
        files::RelativeRecord& e = r.records[header[l] + 1 + i];
        e.person = static_cast<std::int16_t>(tree[l][i].person);
        e.parent = l == 0 ? 0 : static_cast<std::int16_t>(header[l - 1] + 1 + tree[l][i].parent);
        int children = 0;
        long first = 0;
        if (!last) {
          for (std::size_t j = 0; j < tree[l + 1].size(); ++j) {
            if (tree[l + 1][j].parent != static_cast<int>(i)) continue;
            if (children++ == 0) first = header[l + 1] + 1 + static_cast<long>(j);
          }
        }
        e.child_count = static_cast<std::uint8_t>(children);
        e.first_child = static_cast<std::int16_t>(children ? first : tree[l][i].followed ? 0 : -1);
      }
    }
  }
  return r;
}

// Persons 1 to n; marriages {a, b} as given.
family::FamilyFiles family_of(int n, const std::vector<std::pair<int, int>>& marriages) {
  family::FamilyFiles f;
  f.person.resize(n + 1);
  for (int p = 1; p <= n; ++p) {
    files::Person person;
    person.surname.fill(' ');
    person.given_names.fill(' ');
    const std::string name = "P" + std::to_string(p);
    for (std::size_t i = 0; i < name.size(); ++i) person.surname[i] = name[i];
    person.birth = {static_cast<std::int16_t>(1800 + p), 0};
    person.id = static_cast<std::int16_t>(1000 + p);
    f.person[p] = person;
  }
  f.marriage.resize(marriages.size() + 1);
  for (std::size_t m = 0; m < marriages.size(); ++m) {
    f.marriage[m + 1] = files::Marriage{static_cast<std::int16_t>(marriages[m].first),
                                        {1830, 0},
                                        static_cast<std::int16_t>(marriages[m].second)};
    f.person[marriages[m].first]->marriage_number = static_cast<std::int16_t>(m + 1);
    f.person[marriages[m].second]->marriage_number = static_cast<std::int16_t>(m + 1);
  }
  return f;
}

// A couple 1 x 2; their grandchildren 5 and 6 are cousins and marry; their
// child 7 is under 5, and again under 6, not followed. Tree 1 holds 8 with
// child 3, who is in tree 0 too.
const std::vector<Tree> kTrees = {
    {{{0, 1}}, {{0, 3}, {0, 4}}, {{0, 5}, {1, 6}}, {{0, 7}, {1, 7, false}}},
    {{{0, 8}}, {{0, 3, false}}},
};
const std::vector<std::pair<int, int>> kMarriages = {{1, 2}, {5, 6}};

TEST(DescentChart, EachPersonIsDrawnInFullOnceAndAgainAsAReference) {
  const Relative r = relative_of(kTrees);
  const family::FamilyFiles f = family_of(8, kMarriages);
  DescentChart chart;
  std::string why;
  ASSERT_EQ(pick_descent(r.header, r.records, f, {0, std::nullopt, 0}, &chart, &why),
            ChartPick::kPicked)
      << why;
  std::map<int, int> full, again;
  for (const ChartUnit& u : chart.units.units) {
    ++(u.reference ? again : full)[u.person];
    for (const ChartSpouse& s : u.spouses) ++(s.reference ? again : full)[s.person];
  }
  EXPECT_EQ(full, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}));
  // The cousins are each other's spouse as references; the child repeated.
  EXPECT_EQ(again, (std::map<int, int>{{5, 1}, {6, 1}, {7, 1}}));
  EXPECT_EQ(chart.generations, 4);
  // The register: each line numbered once; a person in full at its first
  // line, later lines pointing back there, the cousin 6 first met as the
  // spouse of 5.
  EXPECT_EQ(descent_register(f, chart, false),
            "Descendants of P1 [1], tree 0, 4 generations\n\n"
            "1.1 P1 [1, ID 1001], b. 1801\n"
            "    + P2 [2, ID 1002], b. 1802; married 1830\n"
            "  2.1 P3 [3, ID 1003], b. 1803\n"
            "    3.1 P5 [5, ID 1005], b. 1805\n"
            "        + P6 [6, ID 1006], b. 1806; married 1830\n"
            "      4.1 P7 [7, ID 1007], b. 1807\n"
            "  2.2 P4 [4, ID 1004], b. 1804\n"
            "    3.2 P6 [6, ID 1006] (again: see the spouse of 3.1)\n"
            "        + P5 [5, ID 1005] (again: see 3.1); married 1830\n"
            "      4.2 P7 [7, ID 1007] (again: see 4.1)\n");
  const BoxTexts t = box_texts(f, chart, 0, 0);
  EXPECT_EQ(t.name, "P2");
  EXPECT_EQ(t.note, "m. 1830");
  EXPECT_EQ(t.title, "No. 2: P2; b. 1802; married No. 1 1830");
}

TEST(DescentChart, EveryMarriageIsDrawnWithItsOwnChildren) {
  // Person 1 marries 9 in 1840 (MISC record 1, the one the NAME record
  // names), 2 in 1820 (record 2) and 10 in 1860; children 3 and 4 (born
  // 1825, 1830) are of the marriage of 1820, 5 (born 1845) of that of 1840,
  // 6 (no birth date) cannot be told and stays under the marriage the NAME
  // record names.
  const std::vector<Tree> trees = {{{{0, 1}}, {{0, 3}, {0, 5}, {0, 4}, {0, 6}}}};
  const Relative r = relative_of(trees);
  family::FamilyFiles f = family_of(10, {{9, 1}, {1, 2}, {1, 10}});
  f.marriage[1]->date = {1840, 0};
  f.marriage[2]->date = {1820, 0};
  f.marriage[3]->date = {1860, 0};
  f.person[1]->marriage_number = 1;
  f.person[3]->birth = {1825, 0};
  f.person[4]->birth = {1830, 0};
  f.person[5]->birth = {1845, 0};
  f.person[6]->birth = {0, 0};
  DescentChart chart;
  std::string why;
  ASSERT_EQ(pick_descent(r.header, r.records, f, {0, std::nullopt, 0}, &chart, &why),
            ChartPick::kPicked)
      << why;
  const ChartUnit& top = chart.units.units[0];
  ASSERT_EQ(top.spouses.size(), 3u);
  auto persons = [&](const std::vector<int>& units) {
    std::vector<int> out;
    for (int u : units) out.push_back(chart.units.units[u].person);
    return out;
  };
  EXPECT_EQ(top.spouses[0].person, 2);
  EXPECT_EQ(top.spouses[1].person, 9);
  EXPECT_EQ(top.spouses[2].person, 10);
  EXPECT_EQ(persons(top.spouses[0].children), (std::vector<int>{3, 4}));
  EXPECT_EQ(persons(top.spouses[1].children), (std::vector<int>{5, 6}));
  EXPECT_TRUE(top.spouses[2].children.empty());
  EXPECT_TRUE(top.children.empty());
  EXPECT_EQ(chart.marriages[0], (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(box_texts(f, chart, 0, 1).note, "m. 1840");
  EXPECT_EQ(descent_register(f, chart, false),
            "Descendants of P1 [1], tree 0, 2 generations\n\n"
            "1.1 P1 [1, ID 1001], b. 1801\n"
            "    + P2 [2, ID 1002], b. 1802; married 1820\n"
            "  2.1 P3 [3, ID 1003], b. 1825\n"
            "  2.2 P4 [4, ID 1004], b. 1830\n"
            "    + P9 [9, ID 1009], b. 1809; married 1840\n"
            "  2.3 P5 [5, ID 1005], b. 1845\n"
            "  2.4* P6 [6, ID 1006]\n"
            "    + P10 [10, ID 1010], b. 1810; married 1860\n"
            "\n* The dates cannot tell which marriage of the parent the child is of: the child\n"
            "  stands under the marriage the parent's NAME record names, or under the parent\n"
            "  alone when that is none of the parent's marriages.\n");
  // In the JSON: each spouse's marriage, each child's, the undecided one.
  const std::string json = chart_json(f, chart, descent_layout(chart));
  for (const char* want :
       {"\"person\": 9, \"generation\": 1, \"parent\": 0, \"spouse\": true, \"reference\": false, "
        "\"marriage\": 1, \"undecided\": false",
        "\"person\": 4, \"generation\": 2, \"parent\": 1, \"spouse\": false, \"reference\": false, "
        "\"marriage\": 2, \"undecided\": false",
        "\"person\": 6, \"generation\": 2, \"parent\": 1, \"spouse\": false, \"reference\": false, "
        "\"marriage\": 1, \"undecided\": true"})
    EXPECT_NE(json.find(want), std::string::npos) << want;
}

TEST(DescentChart, APersonIsDrawnFromItsFirstEntryInTheFirstTreeThatHoldsIt) {
  const Relative r = relative_of(kTrees);
  const family::FamilyFiles f = family_of(8, kMarriages);
  DescentChart chart;
  std::string why;
  ASSERT_EQ(pick_descent(r.header, r.records, f, {std::nullopt, 3, 2}, &chart, &why),
            ChartPick::kPicked);
  EXPECT_EQ(chart.tree, 0);
  EXPECT_EQ(chart.first_person, 3);
  ASSERT_EQ(chart.units.units.size(), 2u);  // 3 and, with two generations, 5
  EXPECT_EQ(chart.units.units[1].person, 5);
  EXPECT_EQ(chart.other_trees, std::vector<int>{1});  // 3 is in tree 1 too
  EXPECT_EQ(chart.married_in, 0);
  // Person 2 married person 1 and is in no tree: tree 0 from person 1.
  ASSERT_EQ(pick_descent(r.header, r.records, f, {std::nullopt, 2, 0}, &chart, &why),
            ChartPick::kPicked);
  EXPECT_EQ(chart.tree, 0);
  EXPECT_EQ(chart.first_person, 1);
  EXPECT_EQ(chart.married_in, 2);
  ASSERT_FALSE(chart.units.units[0].spouses.empty());
  EXPECT_EQ(chart.units.units[0].spouses[0].person, 2);
  ASSERT_EQ(pick_descent(r.header, r.records, f, {std::nullopt, 8, 0}, &chart, &why),
            ChartPick::kPicked);
  EXPECT_EQ(chart.tree, 1);
}

TEST(DescentChart, WhatDoesNotExistIsNamedAndABrokenTreeRefused) {
  Relative r = relative_of(kTrees);
  const family::FamilyFiles f = family_of(8, kMarriages);
  DescentChart chart;
  std::string why;
  struct Case {
    ChartRequest request;
    ChartPick pick;
    std::string why;
  };
  const std::vector<Case> cases = {
      {{2, std::nullopt, 0}, ChartPick::kUsage, "no tree 2: the RELATIVE file holds trees 0 to 1"},
      {{std::nullopt, 9, 0}, ChartPick::kUsage, "no person 9: the NAME file holds persons 1 to 8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pick_descent(r.header, r.records, f, c.request, &chart, &why), c.pick);
    EXPECT_EQ(why, c.why);
  }
  // In no tree and married to no one in a tree: in none.
  const family::FamilyFiles lone = family_of(9, kMarriages);
  EXPECT_EQ(pick_descent(r.header, r.records, lone, {std::nullopt, 9, 0}, &chart, &why),
            ChartPick::kUsage);
  EXPECT_EQ(why, "person 9 is in none of the trees 0 to 1 of the RELATIVE file");
  // Tree 1's level 0 is a header record: that tree is refused, tree 0 not.
  r.records[4].level0_header = 1;
  EXPECT_EQ(pick_descent(r.header, r.records, f, {1, std::nullopt, 0}, &chart, &why),
            ChartPick::kBroken);
  EXPECT_EQ(why.rfind("tree 1 ", 0), 0u) << why;
  EXPECT_EQ(pick_descent(r.header, r.records, f, {0, std::nullopt, 0}, &chart, &why),
            ChartPick::kPicked);
}

// Person 1 married to person 2, with forty children (3 to 42): one tree.
struct Fan {
  Relative r;
  family::FamilyFiles f;
  DescentChart chart;
};
std::unique_ptr<Fan> fan_of_forty() {
  Tree fan = {{{0, 1}}, {}};
  for (int p = 3; p <= 42; ++p) fan[1].push_back({0, p});
  auto out = std::make_unique<Fan>(Fan{relative_of({fan}), family_of(42, {{1, 2}}), {}});
  std::string why;
  EXPECT_EQ(
      pick_descent(out->r.header, out->r.records, out->f, {0, std::nullopt, 0}, &out->chart, &why),
      ChartPick::kPicked);
  return out;
}

TEST(DescentChart, AWideChartIsSplitIntoPagesEachBoxWholeOnOne) {
  const std::unique_ptr<Fan> fan = fan_of_forty();
  const family::FamilyFiles& f = fan->f;
  const DescentChart& chart = fan->chart;
  std::string why;
  const ChartLayout layout = descent_layout(chart);
  pdf::Document doc;
  ASSERT_EQ(chart_pages(f, chart, {}, &doc, &why), ChartPaged::kDrawn);
  ASSERT_GT(doc.pages.size(), 3u);
  // The chart's pages, then the index of names (IndexOfNames... below).
  const std::size_t charted = doc.pages.size() - 1;
  EXPECT_TRUE(doc.pages.back().texts.back().utf8.ends_with(": index of names"));
  std::size_t boxes = 0;
  for (std::size_t n = 0; n < charted; ++n) {
    const pdf::Page& p = doc.pages[n];
    EXPECT_NEAR(p.size.width, pdf::kA4.height, 1e-6);  // landscape
    boxes += p.boxes.size();
    for (const pdf::Box& b : p.boxes) {
      EXPECT_GE(b.x, 28 - 1e-6);
      EXPECT_LE(b.x + b.width, p.size.width - 28 + 1e-6);
    }
    for (const pdf::Line& l : p.lines) {
      EXPECT_GE(std::min(l.x1, l.x2), 28 - 1e-6);
      EXPECT_LE(std::max(l.x1, l.x2), p.size.width - 28 + 1e-6);
    }
    const std::string foot = p.texts.back().utf8;
    EXPECT_NE(
        foot.find("page " + std::to_string(n + 1) + " of " + std::to_string(doc.pages.size()) +
                  ": row 1 of 1, column " + std::to_string(n + 1) + " of "),
        std::string::npos)
        << foot;
  }
  EXPECT_EQ(boxes, layout.boxes.size() + kLegendBoxes);
  pdf::Document poster;
  ChartPaper one;
  one.poster = true;
  ASSERT_EQ(chart_pages(f, chart, one, &poster, &why), ChartPaged::kDrawn);
  ASSERT_EQ(poster.pages.size(), 1u);
  EXPECT_EQ(poster.pages[0].boxes.size(), layout.boxes.size() + kLegendBoxes);
}

// The texts, boxes and lines of two pages, as far as they differ; empty
// when the pages are the same.
std::string page_difference(const pdf::Page& a, const pdf::Page& b) {
  if (a.size.width != b.size.width || a.size.height != b.size.height) return "size";
  if (a.line_width != b.line_width) return "line width";
  if (a.boxes.size() != b.boxes.size()) return "number of boxes";
  for (std::size_t i = 0; i < a.boxes.size(); ++i) {
    const pdf::Box &x = a.boxes[i], &y = b.boxes[i];
    if (x.x != y.x || x.y != y.y || x.width != y.width || x.height != y.height ||
        x.dashed != y.dashed || x.fill != y.fill)
      return "box " + std::to_string(i);
  }
  if (a.lines.size() != b.lines.size()) return "number of lines";
  for (std::size_t i = 0; i < a.lines.size(); ++i) {
    const pdf::Line &x = a.lines[i], &y = b.lines[i];
    if (x.x1 != y.x1 || x.y1 != y.y1 || x.x2 != y.x2 || x.y2 != y.y2)
      return "line " + std::to_string(i);
  }
  if (a.texts.size() != b.texts.size()) return "number of texts";
  for (std::size_t i = 0; i < a.texts.size(); ++i) {
    const pdf::Text &x = a.texts[i], &y = b.texts[i];
    if (x.x != y.x || x.y != y.y || x.size != y.size || x.font != y.font || x.utf8 != y.utf8 ||
        x.max_width != y.max_width)
      return "text " + std::to_string(i) + " (" + x.utf8 + " / " + y.utf8 + ")";
  }
  return "";
}

TEST(DescentChart, EachPageMadeAloneIsThePageOfTheWholeDocument) {
  // Two rows of pages, lines crossing their edges with marks, and the
  // index: each page asked for alone, last first, is the page made with
  // all the others in turn, and the PDF drawn page by page is the PDF of
  // the whole document.
  Tree tree = {{{0, 1}}, {}, {}};
  for (int p = 3; p <= 22; ++p) tree[1].push_back({0, p});
  for (int p = 23; p <= 42; ++p) tree[2].push_back({p - 23, p});
  const Relative r = relative_of({tree});
  const family::FamilyFiles f = family_of(42, {{1, 2}});
  DescentChart chart;
  std::string why;
  ASSERT_EQ(pick_descent(r.header, r.records, f, {0, std::nullopt, 0}, &chart, &why),
            ChartPick::kPicked);
  ChartPaper paper;
  paper.portrait = true;
  paper.printed = 1700000000;
  pdf::Document whole;
  ASSERT_EQ(chart_pages(f, chart, paper, &whole, &why), ChartPaged::kDrawn);
  pdf::PagedDocument paged;
  ASSERT_EQ(chart_pages(f, chart, paper, &paged, &why), ChartPaged::kDrawn);
  ASSERT_EQ(paged.count, whole.pages.size());
  ASSERT_GT(paged.count, 3u);
  bool marks = false;
  for (std::size_t n = paged.count; n-- > 0;) {
    pdf::Page page;
    paged.page(n, &page);
    EXPECT_EQ(page_difference(page, whole.pages[n]), "") << "page " << n + 1;
    for (const pdf::Text& t : page.texts) marks = marks || t.utf8.find(" p. ") == 3;
  }
  EXPECT_TRUE(marks);
  whole.created = paged.created = 1700000000;
  std::string from_whole, from_paged;
  const platform::Status drawn = pdf::render_pdf(whole, &from_whole);
  if (!drawn.ok()) GTEST_SKIP() << drawn.message();
  ASSERT_TRUE(pdf::render_pdf(paged, &from_paged).ok());
  EXPECT_TRUE(from_whole == from_paged);
}

// The picture drawn a band of rows at a time is the picture drawn whole,
// byte for byte, whatever the bands: one row, an odd number, a page's worth.
TEST(DescentChart, APictureDrawnInBandsIsThePictureDrawnWhole) {
  const std::unique_ptr<Fan> fan = fan_of_forty();
  const family::FamilyFiles& f = fan->f;
  const DescentChart& chart = fan->chart;
  std::string why;
  ChartPaper poster;
  poster.poster = poster.force = true;
  poster.layout = ChartLayoutChoice::kWrapped;
  pdf::Document doc;
  ASSERT_EQ(chart_pages(f, chart, poster, &doc, &why), ChartPaged::kDrawn);
  // The picture of `page` at `scale` in bands of `rows` rows (0: one band).
  auto drawn = [](const pdf::Page& page, double scale, int rows) {
    const int across = static_cast<int>(std::ceil(page.size.width * scale));
    std::string bytes;
    const platform::Status s = pdf::render_png(
        page, scale, [&](std::string_view piece) { bytes += piece; },
        rows > 0 ? 4 * across * rows : 1 << 30);
    return s.ok() ? bytes : "failed: " + s.message();
  };
  const pdf::Page& page = doc.pages.front();
  const double ppp = png_pixels_per_point(page.size);
  const std::string whole = drawn(page, ppp, 0);
  if (whole.starts_with("failed: ")) GTEST_SKIP() << whole;
  ASSERT_TRUE(whole.starts_with("\x89PNG"));
  for (int rows : {1, 7, 64, 333}) EXPECT_TRUE(drawn(page, ppp, rows) == whole) << rows << " rows";

  // Small text at every height between whole pixels, at scales that put
  // glyphs half-way between two rows.
  pdf::Page texts{{120, 900}, {}, {}, {}, 0.3};
  for (int k = 0; k < 400; ++k) {
    texts.texts.push_back({4.0 + k % 5 * 20, 6 + k * 2.2137, 1.5 + k % 4 * 0.7, pdf::Font::kSans,
                           "M\xC3\xBCller " + std::to_string(k), 0});
    texts.boxes.push_back({2.0 + k % 3, 4 + k * 2.2137, 60, 1.7, k % 2 == 0, 0.93});
  }
  for (double scale : {0.37, 1.0, 1.5, 2.0}) {
    const std::string one = drawn(texts, scale, 0);
    for (int rows : {1, 3, 10, 99})
      EXPECT_TRUE(drawn(texts, scale, rows) == one) << "scale " << scale << ", " << rows << " rows";
  }
}

TEST(DescentChart, TheLineToALaterSpouseIsOnThePageOfTheCouple) {
  // Twelve generations of single children on A4 pages, under the title
  // block: the seventh, person 7, married twice, stands at the top of the
  // second row of pages.
  Tree chain = {{{0, 1}}};
  for (int p = 2; p <= 12; ++p) chain.push_back({{0, p}});
  const Relative r = relative_of({chain});
  family::FamilyFiles f = family_of(14, {{7, 13}, {7, 14}});
  f.marriage[2]->date = {1850, 0};
  DescentChart chart;
  std::string why;
  ASSERT_EQ(pick_descent(r.header, r.records, f, {0, std::nullopt, 0}, &chart, &why),
            ChartPick::kPicked)
      << why;
  pdf::Document doc;
  ASSERT_EQ(chart_pages(f, chart, {}, &doc, &why), ChartPaged::kDrawn);
  ASSERT_EQ(doc.pages.size(), 3u);  // and the index of names
  const pdf::Page& page = doc.pages[1];
  ASSERT_GE(page.boxes.size(), 3u);  // person 7 and the two spouses first
  const pdf::Box& person = page.boxes[0];
  const pdf::Box& later = page.boxes[2];
  bool over = false;
  for (const pdf::Line& l : page.lines)
    over = over ||
           (std::abs(l.y1 - (person.y - 6)) < 1e-6 && std::abs(l.y2 - l.y1) < 1e-6 &&
            std::min(l.x1, l.x2) < person.x + person.width && std::max(l.x1, l.x2) > later.x - 12);
  EXPECT_TRUE(over) << "no line over the spouses above the row on the page of the couple";
}

// The numbers of the register's lines and the places their "again" lines
// point to, in the order printed.
struct RegisterRefs {
  std::vector<std::string> numbers;                        // "3.2", each descendant's line
  std::vector<std::pair<std::size_t, std::string>> again;  // (line, the number it names)
};
RegisterRefs register_refs(const std::string& text) {
  RegisterRefs r;
  std::size_t at = 0, line = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1, ++line) {
    const std::string l = text.substr(at, end - at);
    const std::size_t first = l.find_first_not_of(' ');
    if (first != std::string::npos && l[first] >= '0' && l[first] <= '9' && line > 0)
      r.numbers.push_back(l.substr(first, l.find_first_of("* ", first) - first));
    const std::size_t again = l.find("(again: see ");
    if (again != std::string::npos) {
      std::string to = l.substr(again + 12, l.find(')', again) - again - 12);
      if (to.rfind("the spouse of ", 0) == 0) to.erase(0, 14);
      r.again.push_back({r.numbers.size(), to});
    }
  }
  return r;
}

TEST(DescentChart, TheRegisterNumbersEachLineOnceAndGivesAPersonInFullBeforeAnyAgain) {
  // Two couples of cousins' parents: 5 and 6 under 3, 7 and 8 under 4,
  // each pair second among its brothers and sisters ("3.2" twice, once
  // numbered per family). Person 8 is also the child of 5: drawn in full
  // at its first entry level by level (under 4), it is printed first under
  // 5, a generation deeper.
  const std::vector<Tree> trees = {
      {{{0, 1}}, {{0, 3}, {0, 4}}, {{0, 5}, {0, 6}, {1, 7}, {1, 8}}, {{0, 8}}}};
  const Relative r = relative_of(trees);
  const family::FamilyFiles f = family_of(8, {{1, 2}});
  DescentChart chart;
  std::string why;
  ASSERT_EQ(pick_descent(r.header, r.records, f, {0, std::nullopt, 0}, &chart, &why),
            ChartPick::kPicked)
      << why;
  const std::string text = descent_register(f, chart, false);
  EXPECT_EQ(text,
            "Descendants of P1 [1], tree 0, 4 generations\n\n"
            "1.1 P1 [1, ID 1001], b. 1801\n"
            "    + P2 [2, ID 1002], b. 1802; married 1830\n"
            "  2.1 P3 [3, ID 1003], b. 1803\n"
            "    3.1 P5 [5, ID 1005], b. 1805\n"
            "      4.1 P8 [8, ID 1008], b. 1808\n"
            "    3.2 P6 [6, ID 1006], b. 1806\n"
            "  2.2 P4 [4, ID 1004], b. 1804\n"
            "    3.3 P7 [7, ID 1007], b. 1807\n"
            "    3.4 P8 [8, ID 1008] (again: see 4.1)\n");
  // The same on the cousin marriage of kTrees and the remarried parent:
  // no number twice, each "again" naming a line above it.
  for (const std::string& t : {text, descent_register(
                                         family_of(8, kMarriages),
                                         [&] {
                                           DescentChart c;
                                           const Relative k = relative_of(kTrees);
                                           pick_descent(k.header, k.records,
                                                        family_of(8, kMarriages),
                                                        {0, std::nullopt, 0}, &c, &why);
                                           return c;
                                         }(),
                                         false)}) {
    const RegisterRefs refs = register_refs(t);
    EXPECT_EQ(std::set<std::string>(refs.numbers.begin(), refs.numbers.end()).size(),
              refs.numbers.size())
        << t;
    for (const auto& [line, to] : refs.again) {
      const auto above = refs.numbers.begin() + static_cast<long>(line);
      EXPECT_NE(std::find(refs.numbers.begin(), above, to), above) << to << " is not above\n" << t;
    }
  }
}

TEST(DescentChart, TheRegisterGivesTheFamilysDatesAndExplainsTheMarksItShows) {
  using namespace files::name_layout;
  struct Case {
    files::DatePair birth, death;
    std::uint8_t marks;
    files::DatePair married;
    bool note;  // the marks explained at the foot
  };
  const Case cases[] = {
      {{1850, 312}, {1910, 0}, 0, {1875, 0}, false},
      {{1850, 0}, {}, kBirthQuery, {1875, 1201}, true},
      {{1850, 0}, {1910, 1005}, kDeathBang, {}, true},
      {{1850, 0}, {1910, 0}, kBirthQuery | kBirthBang, {1875, 0}, true},
      {{0, 312}, {}, 0, {0, 615}, false},                    // no year: the day and month alone
      {{1850, 231}, {1910, 1300}, 0, {1875, 0}, false},      // a day or month that is none
      {{}, {}, kBirthQuery | kDeathBang, {1875, 0}, false},  // marks on no date show nothing
  };
  const std::vector<Tree> trees = {{{{0, 1}}}};
  const Relative r = relative_of(trees);
  for (const Case& c : cases) {
    family::FamilyFiles f = family_of(2, {{1, 2}});
    files::Person& p = *f.person[1];
    p.birth = c.birth;
    p.death = c.death;
    p.date_marks = c.marks;
    f.marriage[1]->date = c.married;
    DescentChart chart;
    std::string why;
    ASSERT_EQ(pick_descent(r.header, r.records, f, {0, std::nullopt, 0}, &chart, &why),
              ChartPick::kPicked);
    std::string want = "1.1 P1 [1, ID 1001]";
    std::string dates;
    if (c.birth.recorded()) dates = "b. " + family::date_text(c.birth, files::birth_mark(p));
    if (c.death.recorded())
      dates += (dates.empty() ? "d. " : ", d. ") + family::date_text(c.death, files::death_mark(p));
    if (!dates.empty()) want += ", " + dates;
    want += "\n    + P2 [2, ID 1002], b. 1802; married";
    if (c.married.recorded()) want += " " + family::date_text(c.married, ' ');
    want += "\n";
    if (c.note) want += "\n" + std::string(family::date_marks_note());
    const std::string text = descent_register(f, chart, false);
    EXPECT_EQ(text.substr(text.find("\n\n") + 2), want);
  }
}

TEST(DescentChart, AnUndecidedChildIsMarkedInItsBoxAndTheLegendsSayWhatTheMarkMeans) {
  // Person 1's children 3 (born 1825) under the marriage of 1820, 6 (no
  // birth date) undecided, under the marriage the NAME record names.
  const std::vector<Tree> trees = {{{{0, 1}}, {{0, 3}, {0, 6}}}};
  const Relative r = relative_of(trees);
  for (const bool told : {false, true}) {
    family::FamilyFiles f = family_of(10, {{9, 1}, {1, 2}});
    f.marriage[1]->date = {1840, 0};
    f.marriage[2]->date = {1820, 0};
    f.person[1]->marriage_number = 1;
    f.person[3]->birth = {1825, 0};
    f.person[6]->birth = told ? files::DatePair{1845, 0} : files::DatePair{};
    DescentChart chart;
    std::string why;
    ASSERT_EQ(pick_descent(r.header, r.records, f, {0, std::nullopt, 0}, &chart, &why),
              ChartPick::kPicked);
    const ChartLayout layout = descent_layout(chart);
    std::map<int, std::string> notes;
    for (const ChartBox& b : layout.boxes)
      if (!b.spouse) notes[b.person] = box_texts(f, chart, b.unit, kPersonBox).note;
    EXPECT_EQ(notes[6], told ? "" : "*");
    EXPECT_EQ(notes[3], "");
    const std::string svg = chart_svg(f, chart, layout);
    const std::string legend(undecided_legend());
    EXPECT_EQ(svg.find(family::markup_escaped(legend)) != std::string::npos, !told) << svg;
    pdf::Document doc;
    ASSERT_EQ(chart_pages(f, chart, {}, &doc, &why), ChartPaged::kDrawn);
    bool in_pdf = false;
    for (const pdf::Text& t : doc.pages[0].texts) in_pdf = in_pdf || t.utf8 == legend;
    EXPECT_EQ(in_pdf, !told);
  }
}

TEST(DescentChart, TheDrawingInPiecesIsTheWholeDrawing) {
  // 1 x 2 with 20 children of 20 children each: a drawing of some hundred
  // kilobytes, handed out in several pieces.
  Tree fan = {{{0, 1}}, {}, {}};
  for (int i = 0; i < 20; ++i) {
    fan[1].push_back({0, 3 + i});
    for (int j = 0; j < 20; ++j) fan[2].push_back({i, 23 + 20 * i + j});
  }
  const Relative r = relative_of({fan});
  const family::FamilyFiles f = family_of(422, {{1, 2}});
  DescentChart chart;
  std::string why;
  ASSERT_EQ(pick_descent(r.header, r.records, f, {0, std::nullopt, 0}, &chart, &why),
            ChartPick::kPicked);
  const ChartLayout layout = descent_layout(chart);
  const std::function<std::string(int)> none,
      page = [](int p) { return "p/" + std::to_string(p) + ".html"; };
  for (const auto* link : {&none, &page}) {
    std::vector<std::string> pieces;
    chart_svg(f, chart, layout, *link, [&](std::string_view piece) { pieces.emplace_back(piece); });
    ASSERT_GT(pieces.size(), 2u);
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    EXPECT_EQ(joined, chart_svg(f, chart, layout, *link));
    EXPECT_EQ(pieces.front().rfind("<?xml", 0), 0u);
    EXPECT_NE(pieces.front().find('\n'), std::string::npos);  // its line whole
  }
}

TEST(DescentChart, AChartOfSeveralPagesEndsWithAnIndexOfNamesAndPages) {
  // 1 x 2 with 40 children: several pages of A4. Named "P1" to "P42", in the
  // order of a sort key that reads the numbers as numbers (the bytes would
  // put "P10" before "P2").
  Tree fan = {{{0, 1}}, {}};
  for (int p = 3; p <= 42; ++p) fan[1].push_back({0, 45 - p});
  const Relative r = relative_of({fan});
  const family::FamilyFiles f = family_of(42, {{1, 2}});
  DescentChart chart;
  std::string why;
  ASSERT_EQ(pick_descent(r.header, r.records, f, {0, std::nullopt, 0}, &chart, &why),
            ChartPick::kPicked);
  ChartPaper paper;
  paper.sort_key = [](std::string_view t) {
    if (t.empty()) return std::string();
    const std::string digits(t.substr(1));
    return std::string(t.substr(0, 1)) +
           std::string(5 - std::min<std::size_t>(5, digits.size()), '0') + digits;
  };
  pdf::Document doc;
  ASSERT_EQ(chart_pages(f, chart, paper, &doc, &why), ChartPaged::kDrawn);
  // The page of each name's box, from the chart's pages.
  std::map<std::string, int> box_page;
  std::size_t charted = 0;
  for (; charted < doc.pages.size(); ++charted) {
    const pdf::Page& page = doc.pages[charted];
    if (page.boxes.empty()) break;
    for (const pdf::Text& t : page.texts)
      if (t.font == pdf::Font::kSansBold && t.utf8.rfind("P", 0) == 0)
        box_page[t.utf8] = static_cast<int>(charted) + 1;
  }
  ASSERT_GT(charted, 1u);
  ASSERT_EQ(box_page.size(), 42u);
  ASSERT_EQ(doc.pages.size(), charted + 1);  // the index on one page
  const pdf::Page& index = doc.pages.back();
  ASSERT_EQ(index.texts.size(), 1 + 2 * 42 + 1u);  // the heading, 42 lines, the foot
  EXPECT_EQ(index.texts.front().utf8, "Index of names");
  EXPECT_EQ(index.texts.back().utf8, "Descendants of P1 (tree 0) \u2013 page " +
                                         std::to_string(doc.pages.size()) + " of " +
                                         std::to_string(doc.pages.size()) + ": index of names");
  for (int p = 1; p <= 42; ++p) {
    const pdf::Text& name = index.texts[2 * p - 1];
    const pdf::Text& page = index.texts[2 * p];
    EXPECT_EQ(name.utf8, "P" + std::to_string(p) + " (" + std::to_string(1800 + p) + "\u2013)");
    EXPECT_EQ(page.utf8, std::to_string(box_page["P" + std::to_string(p)])) << name.utf8;
    EXPECT_DOUBLE_EQ(page.y, name.y);
    EXPECT_GT(page.x, name.x + estimated_width(name.utf8, name.size));
    EXPECT_GE(name.size, kReadableSize);
  }
  // A chart of one page (a poster) has none.
  pdf::Document poster;
  paper.poster = true;
  ASSERT_EQ(chart_pages(f, chart, paper, &poster, &why), ChartPaged::kDrawn);
  EXPECT_EQ(poster.pages.size(), 1u);
}

}  // namespace
}  // namespace chart
