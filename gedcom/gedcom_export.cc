#include "gedcom/gedcom_export.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "family/family_dates.h"
#include "family/family_descent.h"
#include "family/family_links.h"
#include "family/family_loops.h"
#include "family/family_privacy.h"
#include "files/relative_file.h"
#include "platform/cp437.h"

namespace gedcom {

namespace {

constexpr std::string_view kSource = "ZIZUVIVE";
constexpr std::string_view kSubmitter = "@U1@";
// "1 _SUBST N": the person's substitution block bit is set.
constexpr std::string_view kSubstitutionTag = "_SUBST";
// HEAD FILE holds at most 90 characters.
constexpr std::size_t kMaxFileName = 90;

std::string number(long n) {
  return std::to_string(n);
}

std::string person_xref(int p) {
  return "@I" + number(p) + "@";
}

// The GEDCOM lines, each "<level> [<xref> ]<tag>[ <value>]" and the line end.
// A value's "@" is doubled, as the standard asks of every "@" that is not a
// pointer's.
class Lines {
 public:
  void line(int level, std::string_view tag, std::string_view value = {}) {
    text_ += static_cast<char>('0' + level);
    text_ += ' ';
    text_ += tag;
    if (!value.empty()) {
      text_ += ' ';
      for (char c : value) {
        text_ += c;
        if (c == '@') text_ += '@';
      }
    }
    text_ += kGedcomLineEnd;
  }
  // A line whose value is a pointer (written as it is).
  void pointer(int level, std::string_view tag, std::string_view xref) {
    text_ += static_cast<char>('0' + level);
    text_ += ' ';
    text_ += tag;
    text_ += ' ';
    text_ += xref;
    text_ += kGedcomLineEnd;
  }
  // "0 <xref> <tag>", the start of a record.
  void record(std::string_view xref, std::string_view tag) {
    pass_on();
    text_ += "0 ";
    text_ += xref;
    text_ += ' ';
    text_ += tag;
    text_ += kGedcomLineEnd;
  }
  // Hands what is written so far to the sink once it holds a piece of
  // kPiece bytes; `end` hands over the rest.
  void pass_on() {
    if (text_.size() >= kPiece) end();
  }
  void end() {
    if (!text_.empty()) sink_(text_);
    text_.clear();
  }

  explicit Lines(const GedcomSink& sink) : sink_(sink) { text_.reserve(kPiece + 4096); }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;
  const GedcomSink& sink_;
  std::string text_;
};

// The text of a date mark note, or empty when neither flag is set.
std::string mark_note(bool query, bool bang) {
  if (query && bang) return "Date marked \"?\" and \"!\" in the NAME file";
  if (query) return "Date marked \"?\" in the NAME file";
  if (bang) return "Date marked \"!\" in the NAME file";
  return {};
}

bool is_woman(const files::Person& p) {
  return p.sex == files::name_layout::kWoman;
}

// A family of the export: a marriage of the MISC file, or a parent alone.
struct Family {
  std::string xref;
  int husband = 0;
  int wife = 0;
  std::optional<files::DatePair> marriage_date;  // set for a marriage's family
  bool wife_first = false;                       // the wife is in the record's first spouse field
  std::vector<int> children;

  bool has_spouse(int p) const { return p > 0 && (husband == p || wife == p); }
};

// A child's link to a family, before the loop check.
struct ChildLink {
  int child = 0;
  int family = 0;  // index into the families
};

// The note of a date whose month is outside 1 to 12: the date value keeps
// the year alone, the note what the file records. Empty for another date.
std::string month_note(files::DatePair date, std::string_view file) {
  if (family::date_fault(date) != family::DateFault::kMonth) return {};
  const int md = date.month_day;
  return "Date recorded in the " + std::string(file) + " file as year " + number(date.year) +
         ", month " + number(md / 100) + ", day " + number(md % 100) +
         (date.year > 0 ? "; the month is outside 1 to 12, so only the year is exported"
                        : "; not a date");
}

// The warning for such a date: "<what>: the month 13 of the date is ...".
void warn_month(std::vector<std::string>* warnings, const std::string& what, files::DatePair date) {
  if (family::date_fault(date) != family::DateFault::kMonth) return;
  warnings->push_back(what + ": the month " + number(date.month_day / 100) +
                      " is outside 1 to 12; " +
                      (date.year > 0 ? "only the year " + number(date.year) + " is exported"
                                     : std::string("the date is not exported")) +
                      ", the date as recorded in a note");
}

void write_event(Lines& out, std::string_view tag, files::DatePair date, bool query, bool bang,
                 std::string_view file) {
  const std::string value = family::gedcom_date(date);
  const std::string note = mark_note(query, bang);
  const std::string month = month_note(date, file);
  if (value.empty() && note.empty() && month.empty()) return;
  out.line(1, tag);
  if (!value.empty()) out.line(2, "DATE", value);
  if (!note.empty()) out.line(2, "NOTE", note);
  if (!month.empty()) out.line(2, "NOTE", month);
}

// "1 NAME Anna /Müller/" with its GIVN and SURN, and `type` when given. In
// the NAME line slashes enclose the surname, so a slash of the names
// themselves ("Smith/Smyth") is a blank there; GIVN and SURN keep the names
// as they stand.
void write_name(Lines& out, const std::string& given, const std::string& surname,
                std::string_view type = {}) {
  if (surname.empty() && given.empty()) return;
  auto unslashed = [](std::string part) {
    std::replace(part.begin(), part.end(), '/', ' ');
    return part;
  };
  std::string name = unslashed(given);
  if (!surname.empty()) name += (given.empty() ? "/" : " /") + unslashed(surname) + "/";
  out.line(1, "NAME", name);
  if (!type.empty()) out.line(2, "TYPE", type);
  if (!given.empty()) out.line(2, "GIVN", given);
  if (!surname.empty()) out.line(2, "SURN", surname);
}

void write_header(Lines& out, const GedcomHeader& h) {
  out.line(0, "HEAD");
  out.line(1, "SOUR", kSource);
  if (!h.version.empty()) out.line(2, "VERS", h.version);
  out.line(2, "NAME", "ZIZUVIVE vzgedcom");
  const platform::LocalTime& t = h.date;
  if (t.month >= 1 && t.month <= 12 && t.year > 0) {
    out.line(
        1, "DATE",
        number(t.day) + " " + std::string(family::kMonthNames[t.month - 1]) + " " + number(t.year));
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", t.hour % 100, t.minute % 100,
                  t.second % 100);
    out.line(2, "TIME", time);
  }
  out.pointer(1, "SUBM", kSubmitter);
  std::string file;
  for (char c : h.file)
    if (file.size() < kMaxFileName) file += (c > ' ' && c < 127) ? c : '_';
  if (!file.empty()) out.line(1, "FILE", file);
  out.line(1, "GEDC");
  out.line(2, "VERS", "5.5.1");
  out.line(2, "FORM", "LINEAGE-LINKED");
  out.line(1, "CHAR", "UTF-8");
  out.record(kSubmitter, "SUBM");
  out.line(1, "NAME", "Unknown");
}

}  // namespace

namespace {

void write_person(Lines& out, int p, const files::Person& person, const std::vector<Family>& fams,
                  const std::vector<int>& famc, const std::vector<int>& fams_of, bool undecided,
                  const std::string& married_surname) {
  using namespace files::name_layout;
  out.record(person_xref(p), "INDI");
  const std::string given = family::name_field(person.given_names_text());
  write_name(out, given, family::name_field(person.surname_text()));
  if (!married_surname.empty()) write_name(out, given, married_surname, "married");
  // The block bit keeps a wife's own surname in the listing's substitution.
  if (person.substitution_blocked) out.line(1, std::string(kSubstitutionTag), "N");
  const std::uint8_t sex = person.sex;
  out.line(1, "SEX", sex == 'M' ? "M" : sex == 'F' ? "F" : "U");
  if (sex != 'M' && sex != 'F' && sex != 'U' && sex != ' ' && sex != 0) {
    const char c = static_cast<char>(sex);
    out.line(1, "NOTE",
             "Sex given as \"" + platform::cp437_to_utf8(std::string_view(&c, 1)) +
                 "\" in the NAME file");
  }
  const std::uint8_t marks = person.date_marks;
  write_event(out, "BIRT", person.birth, marks & kBirthQuery, marks & kBirthBang, "NAME");
  write_event(out, "DEAT", person.death, marks & kDeathQuery, marks & kDeathBang, "NAME");
  out.line(1, "REFN", number(person.id));
  out.line(2, "TYPE", "ID number");
  if (undecided && !famc.empty()) {
    out.line(1, "NOTE",
             fams[famc.front()].xref.rfind("@L", 0) == 0
                 ? "The dates do not tell which marriage of the parent this child is of; the "
                   "child is given to the parent alone"
                 : "The dates do not tell which marriage of the parent this child is of; the "
                   "child is given to the marriage the parent's NAME record names");
  }
  for (int f : famc) out.pointer(1, "FAMC", fams[f].xref);
  for (int f : fams_of) out.pointer(1, "FAMS", fams[f].xref);
}

void write_family(Lines& out, const Family& f) {
  out.record(f.xref, "FAM");
  // The spouses in the order of the record's fields, so that an import
  // gives the record back as it was.
  if (f.wife_first) out.pointer(1, "WIFE", person_xref(f.wife));
  if (f.husband > 0) out.pointer(1, "HUSB", person_xref(f.husband));
  if (f.wife > 0 && !f.wife_first) out.pointer(1, "WIFE", person_xref(f.wife));
  for (int c : f.children) out.pointer(1, "CHIL", person_xref(c));
  if (f.marriage_date) {
    const std::string value = family::gedcom_date(*f.marriage_date);
    const std::string month = month_note(*f.marriage_date, "MISC");
    if (value.empty() && month.empty()) {
      out.line(1, "MARR", "Y");
    } else {
      out.line(1, "MARR");
      if (!value.empty()) out.line(2, "DATE", value);
      if (!month.empty()) out.line(2, "NOTE", month);
    }
  }
}

}  // namespace

std::string gedcom_text(const family::FamilyFiles& files, const GedcomHeader& header,
                        std::vector<std::string>* warnings, const std::vector<char>& hidden) {
  std::string text;
  text.reserve(static_cast<std::size_t>(files.persons()) * 200 + 512);
  write_gedcom(
      files, header, warnings, [&](std::string_view piece) { text += piece; }, hidden);
  return text;
}

void write_gedcom(const family::FamilyFiles& files, const GedcomHeader& header,
                  std::vector<std::string>* warnings, const GedcomSink& sink,
                  const std::vector<char>& hidden) {
  const int persons = files.persons();
  auto warn = [&](std::string s) { warnings->push_back(std::move(s)); };
  const auto is_hidden = [&](int p) {
    return p >= 1 && p < static_cast<int>(hidden.size()) && hidden[p];
  };
  // What is written of persons and marriages; the links are decided from
  // `files` itself.
  family::FamilyFiles shown_copy;
  if (!hidden.empty()) {
    shown_copy.person = files.person;
    shown_copy.marriage = files.marriage;
    family::hide_living(&shown_copy, hidden);
  }
  const family::FamilyFiles& shown = hidden.empty() ? files : shown_copy;

  for (int p = 1; p <= persons; ++p) {
    if (!shown.person[p]) continue;
    warn_month(warnings, "person " + number(p) + ", birth", shown.person[p]->birth);
    warn_month(warnings, "person " + number(p) + ", death", shown.person[p]->death);
  }
  for (std::size_t m = 1; m < shown.marriage.size(); ++m)
    if (shown.marriage[m])
      warn_month(warnings, "marriage " + number(static_cast<long>(m)), shown.marriage[m]->date);

  // Marriages: one family for each record that names a person held.
  std::vector<Family> fams;
  std::vector<int> family_of_marriage(files.marriage.size(), -1);
  std::vector<std::vector<int>> fams_of(persons + 1);
  for (std::size_t m = 1; m < files.marriage.size(); ++m) {
    if (!files.marriage[m]) continue;
    const files::Marriage& rec = *files.marriage[m];
    int a = 0, b = 0;
    for (int spouse : {static_cast<int>(rec.spouse), static_cast<int>(rec.other_spouse)}) {
      if (spouse <= 0) continue;
      if (!files.holds(spouse)) {
        warn("marriage " + number(static_cast<long>(m)) + ": spouse " + number(spouse) +
             " is no person of the NAME file; left out of the family");
        continue;
      }
      if (a == spouse) {
        warn("marriage " + number(static_cast<long>(m)) + " names person " + number(spouse) +
             " as both spouses; written once");
        continue;
      }
      (a == 0 ? a : b) = spouse;
    }
    if (a == 0) continue;
    Family f;
    f.xref = "@F" + number(static_cast<long>(m)) + "@";
    f.marriage_date = shown.marriage[m]->date;
    const bool a_woman = is_woman(*files.person[a]);
    if (b == 0) {
      (a_woman ? f.wife : f.husband) = a;
    } else if (a_woman && !is_woman(*files.person[b])) {
      f.wife = a;
      f.husband = b;
      f.wife_first = true;
    } else {
      f.husband = a;
      f.wife = b;
    }
    family_of_marriage[m] = static_cast<int>(fams.size());
    fams_of[a].push_back(static_cast<int>(fams.size()));
    if (b > 0) fams_of[b].push_back(static_cast<int>(fams.size()));
    fams.push_back(std::move(f));
  }
  const std::size_t marriage_families = fams.size();

  // Descent: each distinct pair once, as a link of the child to the family
  // the parent's marriages give it (FamilyLinks). Families of a parent
  // alone are made as they are needed.
  // What is only needed to decide the links goes once they are decided, so
  // that a large family is not held twice over while it is written.
  const auto release = [](auto& v) { std::decay_t<decltype(v)>().swap(v); };
  std::optional<family::FamilyLinks> family_links(std::in_place, files);
  std::vector<int> lone_family(persons + 1, -1);
  auto family_for = [&](int parent, const family::ParentLink& link) {
    const int m = link.marriage;
    if (m >= 1 && m < static_cast<int>(family_of_marriage.size()) && family_of_marriage[m] >= 0 &&
        fams[family_of_marriage[m]].has_spouse(parent))
      return family_of_marriage[m];
    if (lone_family[parent] < 0) {
      Family f;
      f.xref = "@L" + number(parent) + "@";
      (is_woman(*files.person[parent]) ? f.wife : f.husband) = parent;
      lone_family[parent] = static_cast<int>(fams.size());
      fams.push_back(std::move(f));
    }
    return lone_family[parent];
  };
  // The families each child's pairs give it, in tree order.
  struct Candidate {
    int parent = 0;
    int family = 0;
    bool undecided = false;
  };
  std::vector<std::vector<Candidate>> candidates(persons + 1);
  std::vector<int> child_order;  // each child once, where the trees first give it
  std::vector<std::vector<int>> parents_seen(persons + 1);
  for (const family::ParentChild& pc : files.descent) {
    const std::string pair = "descent of " + number(pc.child) + " from " + number(pc.parent);
    if (pc.child >= 1 && pc.child <= persons) {
      std::vector<int>& seen = parents_seen[pc.child];
      if (std::find(seen.begin(), seen.end(), pc.parent) != seen.end()) continue;
      seen.push_back(pc.parent);
    }
    if (!files.holds(pc.parent) || !files.holds(pc.child)) {
      warn(pair + ": " + number(files.holds(pc.parent) ? pc.child : pc.parent) +
           " is no person of the NAME file; left out");
      continue;
    }
    if (pc.parent == pc.child) {
      warn(pair + ": a person is not his or her own child; left out");
      continue;
    }
    const family::ParentLink link = family_links->link(pc.parent, pc.child);
    const int f = family_for(pc.parent, link);
    if (fams[f].has_spouse(pc.child)) {
      warn(pair + ": the child is a spouse of the parent's family " + fams[f].xref + "; left out");
      continue;
    }
    if (candidates[pc.child].empty()) child_order.push_back(pc.child);
    candidates[pc.child].push_back({pc.parent, f, link.undecided});
  }
  family_links.reset();
  release(parents_seen);
  release(lone_family);
  release(family_of_marriage);
  // A child has one family: the first that the dates decided, or else the
  // first. A parent who is no spouse of it loses the link, with a warning.
  std::vector<ChildLink> links;
  std::vector<char> undecided(persons + 1, 0);
  for (int child : child_order) {
    const std::vector<Candidate>& cs = candidates[child];
    auto chosen =
        std::find_if(cs.begin(), cs.end(), [](const Candidate& c) { return !c.undecided; });
    if (chosen == cs.end()) chosen = cs.begin();
    const Family& family = fams[chosen->family];
    for (const Candidate& c : cs) {
      if (c.family == chosen->family || family.has_spouse(c.parent)) continue;
      warn("descent of " + number(child) + " from " + number(c.parent) +
           ": the child's family is " + family.xref + ", of which " + number(c.parent) +
           " is no spouse; left out");
    }
    links.push_back({child, chosen->family});
    undecided[child] = chosen->undecided;
  }
  release(candidates);
  release(child_order);

  // No one is his or her own ancestor: a link that would close a loop is
  // left out, and only that link; the links outside any loop are kept as
  // they are.
  std::vector<std::vector<int>> children_of(persons + 1);
  for (const ChildLink& l : links)
    for (int s : {fams[l.family].husband, fams[l.family].wife})
      if (s > 0) children_of[s].push_back(l.child);
  std::vector<int> component = family::descent_components(persons, children_of);
  release(children_of);
  std::vector<std::vector<int>> famc(persons + 1);
  std::vector<std::vector<int>> kept_children(persons + 1);
  std::vector<int> mark(persons + 1, 0);
  int walk = 0;
  // Whether `to` descends from `from` through the links kept so far (links
  // inside one loop component: the others cannot lead back).
  auto descends = [&](int from, int to) {
    ++walk;
    std::vector<int> stack = {from};
    mark[from] = walk;
    while (!stack.empty()) {
      const int v = stack.back();
      stack.pop_back();
      if (v == to) return true;
      for (int w : kept_children[v])
        if (mark[w] != walk) {
          mark[w] = walk;
          stack.push_back(w);
        }
    }
    return false;
  };
  std::vector<char> note_undecided(persons + 1, 0);
  for (const ChildLink& l : links) {
    const Family& f = fams[l.family];
    bool loop = false;
    for (int s : {f.husband, f.wife})
      if (s > 0 && component[s] == component[l.child] && descends(l.child, s)) loop = true;
    if (loop) {
      warn("descent of " + number(l.child) + " from family " + f.xref +
           ": it would make the person his or her own ancestor; left out");
      continue;
    }
    for (int s : {f.husband, f.wife})
      if (s > 0 && component[s] == component[l.child]) kept_children[s].push_back(l.child);
    famc[l.child].push_back(l.family);
    fams[l.family].children.push_back(l.child);
    note_undecided[l.child] = undecided[l.child];
  }
  release(links);
  release(undecided);
  release(component);
  release(kept_children);
  release(mark);
  // A lone parent's family that kept a child; the others are not written.
  std::vector<int> lone_written;
  for (std::size_t f = marriage_families; f < fams.size(); ++f) {
    if (fams[f].children.empty()) continue;
    lone_written.push_back(static_cast<int>(f));
    fams_of[fams[f].husband > 0 ? fams[f].husband : fams[f].wife].push_back(static_cast<int>(f));
  }
  std::sort(lone_written.begin(), lone_written.end(), [&](int x, int y) {
    return std::max(fams[x].husband, fams[x].wife) < std::max(fams[y].husband, fams[y].wife);
  });

  Lines out(sink);
  write_header(out, header);
  for (int p = 1; p <= persons; ++p) {
    if (!files.person[p]) continue;
    std::string married = married_surname(files, p);
    if (!married.empty() && !hidden.empty() &&
        (is_hidden(p) ||
         is_hidden(files::spouse_of(*files.marriage[files.person[p]->marriage_number], p))))
      married.clear();
    write_person(out, p, *shown.person[p], fams, famc[p], fams_of[p], note_undecided[p], married);
  }
  for (std::size_t f = 0; f < marriage_families; ++f) write_family(out, fams[f]);
  for (int f : lone_written) write_family(out, fams[f]);
  out.line(0, "TRLR");
  out.end();
}

}  // namespace gedcom
