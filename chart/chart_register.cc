// The chart as a register: the descendants as an indented text.
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_text.h"
#include "chart/descent_chart.h"
#include "family/family_dates.h"

namespace chart {

namespace {

// One line of the register: a unit's person (spouse kPersonBox) or its
// spouse k.
struct RegisterLine {
  int unit = 0;
  int spouse = kPersonBox;
};

// The lines in the order they are printed, depth first: a person, the
// children of the person alone, then each spouse and the children of that
// marriage.
std::vector<RegisterLine> register_order(const DescentChart& chart) {
  std::vector<RegisterLine> out;
  std::vector<RegisterLine> stack;
  auto push = [&](const std::vector<int>& kids) {
    for (auto c = kids.rbegin(); c != kids.rend(); ++c) stack.push_back({*c, kPersonBox});
  };
  push(chart.units.roots);
  while (!stack.empty()) {
    const RegisterLine line = stack.back();
    stack.pop_back();
    out.push_back(line);
    const ChartUnit& unit = chart.units.units[line.unit];
    if (line.spouse != kPersonBox) {
      push(unit.spouses[line.spouse].children);
      continue;
    }
    for (auto s = unit.spouses.size(); s-- > 0;) stack.push_back({line.unit, static_cast<int>(s)});
    push(unit.children);
  }
  return out;
}

// "91, ID 1091": the person number and the family's own ID number (the
// number alone for a person the NAME file does not hold).
std::string person_numbers(const family::FamilyFiles& family, int p) {
  std::string text = number(p);
  if (family.holds(p)) text += ", ID " + number(family.person[p]->id);
  return text;
}

}  // namespace

std::string descent_register(const family::FamilyFiles& family, const DescentChart& chart,
                             bool cp437) {
  std::string out = "Descendants of " + drawn_name(family, chart.first_person) + " [" +
                    number(chart.first_person) + "], tree " + number(chart.tree) + ", " +
                    number(chart.generations) +
                    (chart.generations == 1 ? " generation" : " generations") + "\n\n";
  // Each descendant's line is numbered by its generation and its place in
  // that generation, in the order of the register ("3.7"), so that no two
  // lines share a number. A person is given in full (dates) on the first
  // of its lines; every later line points back there.
  std::vector<int> placed(static_cast<std::size_t>(chart.generations) + 2, 0);
  std::vector<std::string> entry(chart.units.units.size());
  // Per person (person_slot): the line where it is in full, unit -1 before.
  std::vector<RegisterLine> first_at(kPersonSlots, RegisterLine{-1, kPersonBox});
  bool marked = false, undecided = false;
  for (const RegisterLine& line : register_order(chart)) {
    const int u = line.unit;
    const ChartUnit& unit = chart.units.units[u];
    const std::string indent(2 * (chart.generation[u] - 1), ' ');
    const bool is_spouse = line.spouse != kPersonBox;
    const int p = is_spouse ? unit.spouses[line.spouse].person : unit.person;
    std::string text;
    if (is_spouse) {
      text = indent + "    + ";
    } else {
      const int g = chart.generation[u];
      entry[u] = number(g) + "." + number(++placed[g]);
      const bool mark = chart.undecided[u] != 0;
      undecided = undecided || mark;
      text = indent + entry[u] + (mark ? std::string(kUndecidedMark) : std::string()) + " ";
    }
    text += drawn_name(family, p) + " [" + person_numbers(family, p) + "]";
    RegisterLine& first = first_at[person_slot(p)];
    if (first.unit < 0) {
      first = line;
      const std::string dates = full_dates(family, p, &marked);
      if (!dates.empty()) text += ", " + dates;
    } else {
      text += " (again: see " +
              (first.spouse == kPersonBox ? std::string() : std::string("the spouse of ")) +
              entry[first.unit] + ")";
    }
    if (is_spouse) {
      const std::string when = marriage_text(marriage_date(family, chart, u, line.spouse));
      text += when.empty() ? "; married" : "; married " + when;
    } else if (const int more = children_not_drawn(chart, u)) {
      text += "; " + number(more) + (more == 1 ? " child" : " children") + " not drawn";
    }
    out += text + "\n";
  }
  // The marks at the foot, each explained once where it is shown.
  if (marked) out += "\n" + std::string(family::date_marks_note());
  if (undecided)
    out +=
        "\n* The dates cannot tell which marriage of the parent the child is of: the child\n"
        "  stands under the marriage the parent's NAME record names, or under the parent\n"
        "  alone when that is none of the parent's marriages.\n";
  return cp437 ? to_cp437(out) : out;
}

}  // namespace chart
