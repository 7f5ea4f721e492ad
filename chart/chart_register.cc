// The chart as a register: the descendants as an indented text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/format.h"
#include "chart/chart_text.h"
#include "chart/descent_chart.h"
#include "family/family_dates.h"
#include "family/family_links.h"
#include "family/family_names.h"
#include "family/markup_text.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "platform/cp437.h"

namespace chart {

std::string descent_register(const family::FamilyFiles& family, const DescentChart& chart,
                             bool cp437) {
  std::string out = "Descendants of " + drawn_name(family, chart.first_person) + " [" +
                    number(chart.first_person) + "], tree " + number(chart.tree) + ", " +
                    number(chart.generations) +
                    (chart.generations == 1 ? " generation" : " generations") + "\n\n";
  auto dates = [&](int p) {
    const std::string d = full_dates(family, p);
    return d.empty() ? std::string() : ", " + d;
  };
  // Depth first: a person, the children of the person alone, then each
  // spouse and the children of that marriage. (unit, -1) is a person's
  // line, (unit, k) the line of its spouse k.
  std::vector<std::pair<int, int>> stack;
  for (auto r = chart.units.roots.rbegin(); r != chart.units.roots.rend(); ++r)
    stack.push_back({*r, kPersonBox});
  bool marked = false;
  while (!stack.empty()) {
    const auto [u, k] = stack.back();
    stack.pop_back();
    const ChartUnit& unit = chart.units.units[u];
    const std::string indent(2 * (chart.generation[u] - 1), ' ');
    auto push = [&](const std::vector<int>& kids) {
      for (auto c = kids.rbegin(); c != kids.rend(); ++c) stack.push_back({*c, kPersonBox});
    };
    if (k != kPersonBox) {
      const ChartSpouse& sp = unit.spouses[k];
      const std::string when = family::gedcom_date(marriage_date(family, chart, u, k));
      std::string spouse =
          indent + "    + " + drawn_name(family, sp.person) + " [" + number(sp.person) + "]";
      spouse += sp.reference ? " (again: in full at its first place)" : dates(sp.person);
      spouse += when.empty() ? "; married" : "; married " + when;
      out += spouse + "\n";
      push(sp.children);
      continue;
    }
    const bool undecided = chart.undecided[u] != 0;
    marked = marked || undecided;
    std::string line = indent + number(chart.generation[u]) + "." + number(chart.place[u]) +
                       (undecided ? "* " : " ") + drawn_name(family, unit.person) + " [" +
                       number(unit.person) + "]";
    line += unit.reference ? " (again: in full at its first place)" : dates(unit.person);
    if (const int more = children_not_drawn(chart, u))
      line += "; " + number(more) + (more == 1 ? " child" : " children") + " not drawn";
    out += line + "\n";
    for (auto s = unit.spouses.size(); s-- > 0;) stack.push_back({u, static_cast<int>(s)});
    push(unit.children);
  }
  if (marked)
    out +=
        "\n* The dates cannot tell which marriage of the parent the child is of: the child\n"
        "  stands under the marriage the parent's NAME record names, or under the parent\n"
        "  alone when that is none of the parent's marriages.\n";
  return cp437 ? to_cp437(out) : out;
}

}  // namespace chart
