/*
 * Loads a family's files into memory and turns them into GEDCOM text. load_family goes through
 * load_people for persons and marriages, then adds the descent, whose absence is only a warning.
 * gedcom_text works on that data alone: it makes families from marriages, ties children to them,
 * drops links inside loops, and only then writes header, persons and families. Families are
 * referred to by their position in one vector, so it may grow but must not be reordered.
 * write_export is a separate last step that puts the finished text in place.
 */
#include "tools/lib/gedcom_export.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "files/relative_file.h"
#include "platform/cp437.h"
#include "tools/lib/family_dates.h"
#include "tools/lib/gedcom_descent.h"

namespace tools {

namespace {

constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::string_view kSource = "ZIZUVIVE";
constexpr std::string_view kSubmitter = "@U1@";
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
    // The level becomes a single digit, so it must lie between 0 and 9; the calls here use 0 to 2.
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
    // Pointers must not go through line(): it would double their signs and turn "@I7@" into
    // "@@I7@@".
    text_ += static_cast<char>('0' + level);
    text_ += ' ';
    text_ += tag;
    text_ += ' ';
    text_ += xref;
    text_ += kGedcomLineEnd;
  }
  // "0 <xref> <tag>", the start of a record.
  void record(std::string_view xref, std::string_view tag) {
    text_ += "0 ";
    text_ += xref;
    text_ += ' ';
    text_ += tag;
    text_ += kGedcomLineEnd;
  }
  // Moves the text out rather than copying it, so it belongs after the last line written.
  std::string take() { return std::move(text_); }
  void reserve(std::size_t n) { text_.reserve(n); }

 private:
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
  std::vector<int> children;

  // 0 stands for an empty side. Without the test p > 0, person 0 would count as a spouse of every
  // family that lacks one.
  bool has_spouse(int p) const { return p > 0 && (husband == p || wife == p); }
};

// A child's link to a family, before the loop check.
struct ChildLink {
  int child = 0;
  int family = 0;  // index into the families
};

// The persons that are a spouse of a family they descend from, found as the
// strongly connected components of the graph "parent -> child" (Tarjan's
// algorithm, without recursion): a link whose child lies in the same
// component as a spouse of its family closes a loop.
std::vector<int> components(int persons, const std::vector<std::vector<int>>& out) {
  // An index of -1 means not visited yet. low is the smallest index known to be reachable among
  // persons still on the stack, and component receives the result, equal for two persons exactly
  // when each can be reached from the other.
  std::vector<int> index(persons + 1, -1), low(persons + 1, 0), component(persons + 1, -1);
  std::vector<char> on_stack(persons + 1, 0);
  std::vector<int> stack;
  // Takes the place of the call stack, so a long line of descent cannot exhaust it. The edge
  // number lets a person go on with the next child after an earlier one is finished.
  std::vector<std::pair<int, std::size_t>> calls;  // (person, next edge)
  int counter = 0, components_found = 0;
  for (int start = 1; start <= persons; ++start) {
    if (index[start] >= 0) continue;
    calls.push_back({start, 0});
    index[start] = low[start] = counter++;
    stack.push_back(start);
    on_stack[start] = 1;
    while (!calls.empty()) {
      // Both names refer into the last element of calls. The push_back below may move the
      // elements, so neither may be used after it in the same round.
      auto& [v, edge] = calls.back();
      if (edge < out[v].size()) {
        // Used as an index without a check: the graph may hold only person numbers from 1 to
        // persons. gedcom_text ensures this by linking only persons that are held.
        const int w = out[v][edge++];
        if (index[w] < 0) {
          index[w] = low[w] = counter++;
          stack.push_back(w);
          on_stack[w] = 1;
          calls.push_back({w, 0});
        } else if (on_stack[w]) {
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      // Copied because v refers to the element that pop_back removes.
      const int done = v;
      calls.pop_back();
      // This is the return to the caller in the recursive form: what the child can reach, its
      // parent can reach too.
      if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[done]);
      // Nobody in this part reaches further back than `done`, so everything above it on the stack
      // is one component. With 1 -> 2 -> 3 -> 2 the indexes are 0, 1, 2 and low[3] falls to 1; at
      // person 2, 3 and 2 come off together as component 0, and 1 becomes component 1.
      if (low[done] == index[done]) {
        int w = 0;
        do {
          w = stack.back();
          stack.pop_back();
          on_stack[w] = 0;
          component[w] = components_found;
        } while (w != done);
        ++components_found;
      }
    }
  }
  return component;
}

void write_event(Lines& out, std::string_view tag, files::DatePair date, bool query, bool bang) {
  const std::string value = gedcom_date(date);
  const std::string note = mark_note(query, bang);
  // A mark without a usable date still writes the event, with its NOTE alone; with neither, the
  // tag is left out.
  if (value.empty() && note.empty()) return;
  out.line(1, tag);
  if (!value.empty()) out.line(2, "DATE", value);
  if (!note.empty()) out.line(2, "NOTE", note);
}

void write_header(Lines& out, const GedcomHeader& h) {
  out.line(0, "HEAD");
  out.line(1, "SOUR", kSource);
  if (!h.version.empty()) out.line(2, "VERS", h.version);
  out.line(2, "NAME", "ZIZUVIVE vzgedcom");
  const platform::LocalTime& t = h.date;
  // The month is checked before it indexes kMonths. A clock value that fails leaves out both DATE
  // and TIME.
  if (t.month >= 1 && t.month <= 12 && t.year > 0) {
    out.line(1, "DATE",
             number(t.day) + " " + std::string(kMonths[t.month - 1]) + " " + number(t.year));
    char time[16];
    // The remainders hold each field to two digits, so the text fits the buffer whatever the clock
    // gives.
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", t.hour % 100, t.minute % 100,
                  t.second % 100);
    out.line(2, "TIME", time);
  }
  out.pointer(1, "SUBM", kSubmitter);
  std::string file;
  // Works on bytes: a blank and each byte outside printable ASCII become "_", so a letter of two
  // UTF-8 bytes gives two of them.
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

void write_person(Lines& out, int p, const files::Person& person, const std::vector<Family>& fams,
                  const std::vector<int>& famc, const std::vector<int>& fams_of) {
  using namespace files::name_layout;
  out.record(person_xref(p), "INDI");
  const std::string surname = name_field(person.surname_text());
  const std::string given = name_field(person.given_names_text());
  if (!surname.empty() || !given.empty()) {
    // In the NAME line slashes enclose the surname, so a slash of the
    // names themselves ("Smith/Smyth") is a blank there; GIVN and SURN keep
    // the names as they stand.
    auto unslashed = [](std::string part) {
      std::replace(part.begin(), part.end(), '/', ' ');
      return part;
    };
    std::string name = unslashed(given);
    // The blank before the first slash is wanted only after given names: "ANN" and "SMITH" give
    // "ANN /SMITH/", the surname alone "/SMITH/".
    if (!surname.empty()) name += (given.empty() ? "/" : " /") + unslashed(surname) + "/";
    out.line(1, "NAME", name);
    if (!given.empty()) out.line(2, "GIVN", given);
    if (!surname.empty()) out.line(2, "SURN", surname);
  }
  const std::uint8_t sex = person.sex;
  out.line(1, "SEX", sex == 'M' ? "M" : sex == 'F' ? "F" : "U");
  // "U", a blank and 0 count as not stated and need no note. Any other value is written as U with
  // the character kept: a lower-case "f" gives SEX U and a NOTE.
  if (sex != 'M' && sex != 'F' && sex != 'U' && sex != ' ' && sex != 0) {
    const char c = static_cast<char>(sex);
    out.line(1, "NOTE",
             "Sex given as \"" + platform::cp437_to_utf8(std::string_view(&c, 1)) +
                 "\" in the NAME file");
  }
  const std::uint8_t marks = person.date_marks;
  write_event(out, "BIRT", person.birth, marks & kBirthQuery, marks & kBirthBang);
  write_event(out, "DEAT", person.death, marks & kDeathQuery, marks & kDeathBang);
  // The ID number is a field of the record and need not equal p, the record number. Pointers are
  // built from p alone.
  out.line(1, "REFN", number(person.id));
  out.line(2, "TYPE", "ID number");
  for (int f : famc) out.pointer(1, "FAMC", fams[f].xref);
  for (int f : fams_of) out.pointer(1, "FAMS", fams[f].xref);
}

void write_family(Lines& out, const Family& f) {
  out.record(f.xref, "FAM");
  if (f.husband > 0) out.pointer(1, "HUSB", person_xref(f.husband));
  if (f.wife > 0) out.pointer(1, "WIFE", person_xref(f.wife));
  for (int c : f.children) out.pointer(1, "CHIL", person_xref(c));
  // Unset for a lone parent's family, which therefore gets no MARR at all. When it is set but
  // holds no usable date, "Y" states that the marriage took place, since an empty event line would
  // not.
  if (f.marriage_date) {
    const std::string value = gedcom_date(*f.marriage_date);
    if (value.empty()) {
      out.line(1, "MARR", "Y");
    } else {
      out.line(1, "MARR");
      out.line(2, "DATE", value);
    }
  }
}

}  // namespace

std::string gedcom_date(files::DatePair date) {
  const int year = date.year > 0 ? date.year : 0;
  // Month times 100 plus day: 312 gives month 3 and day 12, and 300 gives March without a day. A
  // negative value counts as nothing recorded.
  const int md = date.month_day;
  int month = md > 0 ? md / 100 : 0;
  int day = md > 0 ? md % 100 : 0;
  if (month < 1 || month > 12) month = day = 0;  // a day without its month says nothing
  std::string text;
  if (day > 0) text = number(day) + " ";
  if (month > 0) text += std::string(kMonths[month - 1]);
  if (year > 0) text += (month > 0 ? " " : "") + number(year);
  if (text.empty()) return text;
  // A day above 0 implies a month from 1 to 12 here, because both were cleared together above;
  // days_in_month thus gets a valid month. Year 1850 with 431 gives "(31 APR 1850)", with 400 "APR
  // 1850", and with 1305 just "1850".
  const bool whole = year > 0 && (day == 0 || day <= days_in_month(month, year));
  return whole ? text : "(" + text + ")";
}

namespace {

// Reads records 1 to `count` with `read` into `out` (index 0 unused). The
// records the file does not hold are left empty, with one warning for each
// run of them ("persons 17 to 20: announced by the NAME file ...").
template <class Record, class Read>
platform::Status read_records(int count, Read read, std::vector<std::optional<Record>>* out,
                              std::string_view one, std::string_view many, std::string_view file,
                              std::vector<std::string>* warnings) {
  // A negative count reads nothing. The vector still gets its unused element 0, so that a record
  // number is its own index.
  count = std::max(0, count);
  out->assign(count + 1, std::nullopt);
  int missing_from = 0;
  auto flush_missing = [&](int last) {
    // missing_from is the first record of the open run, 0 when there is none. If 17 to 20 are
    // missing, the good record 21 calls this with last = 20 and one warning covers all four.
    if (missing_from == 0) return;
    warnings->push_back(
        (missing_from == last
             ? std::string(one) + " " + number(last)
             : std::string(many) + " " + number(missing_from) + " to " + number(last)) +
        ": announced by the " + std::string(file) + " file but not in it; left out");
    missing_from = 0;
  };
  for (int n = 1; n <= count; ++n) {
    Record record;
    const platform::Status s = read(n, &record);
    if (s.code() == platform::Status::Code::kShortRecord) {
      if (missing_from == 0) missing_from = n;
      continue;
    }
    // Only a short record may be skipped. Any other failure stops here with the records read so
    // far left in `out`, so callers must go by the status.
    if (!s.ok()) return s;
    flush_missing(n - 1);
    (*out)[n] = record;
  }
  // A run that reaches the last record has no good record after it to report it.
  flush_missing(count);
  return platform::Status::Ok();
}

}  // namespace

platform::Status read_persons(files::NameFile& name, FamilyFiles* out,
                              std::vector<std::string>* warnings) {
  auto read = [&](int p, files::Person* person) { return files::read_person(name, p, person); };
  return read_records(name.header.record_count, read, &out->person, "person", "persons", "NAME",
                      warnings);
}

platform::Status read_marriages(files::MiscFile& misc, FamilyFiles* out,
                                std::vector<std::string>* warnings) {
  auto read = [&](int m, files::Marriage* marriage) {
    return files::read_marriage(misc, m, marriage);
  };
  return read_records(misc.header.record_count, read, &out->marriage, "marriage", "marriages",
                      "MISC", warnings);
}

std::string file_message(const std::string& name, const platform::Status& s) {
  const std::string shown = platform::name_proper(name);
  const std::string& why = s.message();
  // Some messages may already begin with the file's name; adding it again would name the file
  // twice.
  if (why.rfind(shown + ": ", 0) == 0) return why;
  return shown + ": " + why;
}

FamilyLoad load_people(platform::FileSystem& fs, const FamilyNames& names, FamilyFiles* out,
                       std::vector<std::string>* warnings, std::string* error,
                       files::FileStamp* stamp) {
  files::NameFile name = files::open_name_file(fs, names.name);
  if (!name.file) {
    *error = file_message(names.name, name.status);
    return FamilyLoad::kUnusable;
  }
  // Opening this file takes the NAME header's stamp, so the NAME file has to come first.
  // load_family opens the RELATIVE file with the same stamp, handed back through `stamp`.
  files::MiscFile misc = files::open_misc_file(fs, names.misc, name.header.stamp);
  if (!misc.file) {
    *error = file_message(names.misc, misc.status);
    return FamilyLoad::kUnusable;
  }
  out->update = name.header.update;
  platform::Status s = read_persons(name, out, warnings);
  if (!s.ok()) {
    *error = file_message(names.name, s);
    return FamilyLoad::kUnusable;
  }
  s = read_marriages(misc, out, warnings);
  if (!s.ok()) {
    *error = file_message(names.misc, s);
    return FamilyLoad::kUnusable;
  }
  *stamp = name.header.stamp;
  return FamilyLoad::kLoaded;
}

FamilyLoad load_family(platform::FileSystem& fs, const FamilyNames& names, FamilyFiles* out,
                       std::vector<std::string>* warnings, std::string* error) {
  files::FileStamp stamp;
  if (load_people(fs, names, out, warnings, error, &stamp) != FamilyLoad::kLoaded)
    return FamilyLoad::kUnusable;
  platform::Status s;
  files::RelativeFile relative = files::open_relative_file(fs, names.relative, stamp);
  if (!relative.file) {
    // Persons and marriages are enough for an export, so this is a warning and the result is still
    // kLoaded; trees_read keeps its false.
    warnings->push_back(file_message(names.relative, relative.status) +
                        "; the export has no descent");
    return FamilyLoad::kLoaded;
  }
  s = descent_pairs(relative, &out->descent, warnings, &out->tree_members);
  out->trees_read = s.ok();
  if (!s.ok()) {
    // Drops whatever was gathered before the failure, so that the export has either the descent of
    // the walk or none, never an unmarked part of it.
    out->descent.clear();
    out->tree_members.clear();
    warnings->push_back(file_message(names.relative, s) + "; the export has no descent");
  }
  return FamilyLoad::kLoaded;
}

platform::Status write_export(platform::FileSystem& fs, std::string_view target,
                              std::string_view text) {
  platform::Status s;
  std::unique_ptr<platform::TempFile> file = fs.create_beside(target, 1, &s);
  if (!file) return s;
  // The number of records handed over is the text's size in bytes: one record is one byte, and
  // text of any length fits. The target is replaced only after this has succeeded.
  s = file->write_records(1, reinterpret_cast<const std::uint8_t*>(text.data()),
                          static_cast<long>(text.size()));
  return s.ok() ? file->replace(target) : s;
}

std::string gedcom_text(const FamilyFiles& files, const GedcomHeader& header,
                        std::vector<std::string>* warnings) {
  const int persons = files.persons();
  auto warn = [&](std::string s) { warnings->push_back(std::move(s)); };

  // Marriages: one family for each record that names a person held.
  std::vector<Family> fams;
  // Leads from a marriage number to a position in fams; -1 stays for a record that is not held or
  // names no person held.
  std::vector<int> family_of_marriage(files.marriage.size(), -1);
  std::vector<std::vector<int>> fams_of(persons + 1);
  for (std::size_t m = 1; m < files.marriage.size(); ++m) {
    if (!files.marriage[m]) continue;
    const files::Marriage& rec = *files.marriage[m];
    int a = 0, b = 0;
    // The first usable spouse becomes a and the second b, so b is never set without a: fields 0
    // and 9 give a = 9 and b = 0.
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
    f.marriage_date = rec.date;
    const bool a_woman = is_woman(*files.person[a]);
    if (b == 0) {
      (a_woman ? f.wife : f.husband) = a;
    } else if (a_woman && !is_woman(*files.person[b])) {
      f.wife = a;
      f.husband = b;
    } else {
      f.husband = a;
      f.wife = b;
    }
    // The size before the push_back is the position the new family will have, so these entries
    // must be made first.
    family_of_marriage[m] = static_cast<int>(fams.size());
    fams_of[a].push_back(static_cast<int>(fams.size()));
    if (b > 0) fams_of[b].push_back(static_cast<int>(fams.size()));
    fams.push_back(std::move(f));
  }
  // Everything appended from here on is a lone parent's family; the two kinds are told apart by
  // this boundary when they are written.
  const std::size_t marriage_families = fams.size();

  // Descent: each distinct pair once, as a link of the child to the
  // parent's family. Families of a parent alone are made as they are needed.
  std::vector<int> lone_family(persons + 1, -1);
  // Gives a position, not a reference, because a later call may append to fams and move its
  // elements. The parent must be held, as the record is read without a check.
  auto family_for = [&](int parent) {
    // The marriage number is used only if it is in range, has a family and that family names the
    // parent. If person 5 gives marriage 3 but its spouses are 8 and 9, the children go to "@L5@".
    const int m = files.person[parent]->marriage_number;
    if (m >= 1 && m < static_cast<int>(family_of_marriage.size()) && family_of_marriage[m] >= 0 &&
        fams[family_of_marriage[m]].has_spouse(parent))
      return family_of_marriage[m];
    // Made once and remembered, so all children of this parent alone share one family.
    if (lone_family[parent] < 0) {
      Family f;
      f.xref = "@L" + number(parent) + "@";
      (is_woman(*files.person[parent]) ? f.wife : f.husband) = parent;
      lone_family[parent] = static_cast<int>(fams.size());
      fams.push_back(std::move(f));
    }
    return lone_family[parent];
  };
  std::vector<ChildLink> links;
  std::vector<std::vector<int>> parents_seen(persons + 1);
  std::vector<std::vector<int>> famc(persons + 1);
  for (const ParentChild& pc : files.descent) {
    const std::string pair = "descent of " + number(pc.child) + " from " + number(pc.parent);
    // Repeated pairs are dropped before the checks below, so a pair found in several trees warns
    // once. A child number out of range has no slot in parents_seen and skips this step.
    if (pc.child >= 1 && pc.child <= persons) {
      std::vector<int>& seen = parents_seen[pc.child];
      if (std::find(seen.begin(), seen.end(), pc.parent) != seen.end()) continue;
      seen.push_back(pc.parent);
    }
    if (!files.holds(pc.parent) || !files.holds(pc.child)) {
      // Names one number only; when neither person is held, it is the parent's.
      warn(pair + ": " + number(files.holds(pc.parent) ? pc.child : pc.parent) +
           " is no person of the NAME file; left out");
      continue;
    }
    if (pc.parent == pc.child) {
      warn(pair + ": a person is not his or her own child; left out");
      continue;
    }
    const int f = family_for(pc.parent);
    if (fams[f].has_spouse(pc.child)) {
      warn(pair + ": the child is a spouse of the parent's family " + fams[f].xref + "; left out");
      continue;
    }
    std::vector<int>& child_fams = famc[pc.child];
    // Both parents of a marriage lead to the same family: with 1 and 2 married and 3 their child,
    // the pair (1, 3) makes the link and (2, 3) ends here without a warning.
    if (std::find(child_fams.begin(), child_fams.end(), f) != child_fams.end()) continue;
    child_fams.push_back(f);
    links.push_back({pc.child, f});
  }

  // No one is his or her own ancestor: links inside a loop are left out.
  std::vector<std::vector<int>> children_of(persons + 1);
  // A link makes the child a descendant of both spouses, even where the trees name only one of
  // them, so both get an edge.
  for (const ChildLink& l : links)
    for (int s : {fams[l.family].husband, fams[l.family].wife})
      if (s > 0) children_of[s].push_back(l.child);
  const std::vector<int> component = components(persons, children_of);
  // Until now famc served to find double links. It is filled again below with only the links that
  // are kept.
  for (auto& v : famc) v.clear();
  for (const ChildLink& l : links) {
    const Family& f = fams[l.family];
    // The link itself leads from spouse to child; a shared component means a way back as well. If
    // 1 is given as parent of 2 and 2 as parent of 1, both links fail this test and both are left
    // out.
    const bool loop = (f.husband > 0 && component[f.husband] == component[l.child]) ||
                      (f.wife > 0 && component[f.wife] == component[l.child]);
    if (loop) {
      warn("descent of " + number(l.child) + " from family " + f.xref +
           ": it would make the person his or her own ancestor; left out");
      continue;
    }
    // FAMC and CHIL are recorded together, so the two sides of a link cannot disagree.
    famc[l.child].push_back(l.family);
    fams[l.family].children.push_back(l.child);
  }
  // A lone parent's family that kept a child; the others are not written.
  std::vector<int> lone_written;
  for (std::size_t f = marriage_families; f < fams.size(); ++f) {
    // Such a family may have lost its children to the loop check. Its parent gets a FAMS only past
    // this point, so no pointer leads to a family that is not written.
    if (fams[f].children.empty()) continue;
    lone_written.push_back(static_cast<int>(f));
    fams_of[fams[f].husband > 0 ? fams[f].husband : fams[f].wife].push_back(static_cast<int>(f));
  }
  // These families were made in the order the descent needed them; they are written by parent
  // number. One side of each is 0, so the larger number is the parent.
  std::sort(lone_written.begin(), lone_written.end(), [&](int x, int y) {
    return std::max(fams[x].husband, fams[x].wife) < std::max(fams[y].husband, fams[y].wife);
  });

  Lines out;
  out.reserve(static_cast<std::size_t>(persons) * 200 + 512);
  write_header(out, header);
  for (int p = 1; p <= persons; ++p)
    if (files.person[p]) write_person(out, p, *files.person[p], fams, famc[p], fams_of[p]);
  // Marriage families are written in full, children or not, in the order of their records; the
  // lone parents' families follow.
  for (std::size_t f = 0; f < marriage_families; ++f) write_family(out, fams[f]);
  for (int f : lone_written) write_family(out, fams[f]);
  out.line(0, "TRLR");
  return out.take();
}

}  // namespace tools
