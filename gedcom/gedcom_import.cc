/*
 * Turns genealogy records in GEDCOM form into the byte images of three linked fixed-record files
 * (NAME, MISC and RELATIVE), together with a list of what was changed, cut or left out on the way.
 * Records are taken one by one and reduced to person and family entries whose pointers stay as
 * text, since a pointer may name a record that comes later. A closing pass then numbers the
 * persons, resolves the families, picks a marriage for each person, removes impossible descent,
 * lays out the trees and encodes the files, in that order, because each step reads what the
 * earlier ones settled. Person numbers serve both as indices into the shared tables and as record
 * numbers in the output. A family that exceeds a limit of the files ends the pass with an error
 * before any file bytes are written.
 */
#include "gedcom/gedcom_import.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <unordered_map>
#include <utility>

#include "family/csv_field.h"
#include "family/family_links.h"
#include "family/family_names.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/relative_file.h"
#include "platform/cp437.h"
#include "sample/sample_family.h"

namespace gedcom {

using namespace files;  // the record layouts the import writes
using namespace std::literals;

namespace {

// Person and marriage numbers are stored in signed 16-bit fields, so 32767 is the highest that
// fits; both counts run from 1, with 0 meaning none.
constexpr int kMostPersons = 32767;
constexpr int kMostMarriages = 32767;
// The number of children goes into one byte of a tree entry (see the cast in lay_out_trees), hence
// 255.
constexpr int kMostChildren = 255;
constexpr long kMostRecords = kMostRelativeRecords;

// The export's own notes, which give back what they say.
constexpr std::string_view kMarkNotePrefix = "Date marked \"";
// Used by persons' events and by marriages alike: the year, month and day spelled out in such a
// note replace the date read from the DATE line.
constexpr std::string_view kMonthNotePrefix = "Date recorded in the ";
constexpr std::string_view kSexNotePrefix = "Sex given as \"";
constexpr std::string_view kUndecidedNotePrefix = "The dates do not tell which marriage";
// Compared with the SOUR value of the HEAD record; a match changes how choose_marriage_numbers
// decides substitution_blocked.
constexpr std::string_view kOwnSource = "ZIZUVIVE";

std::string number(long n) {
  return std::to_string(n);
}

// The n of "@<letter><n>@", or 0.
int xref_number(std::string_view xref, char letter) {
  // The shortest form is "@I1@", four characters. For "@I12@" the size is 5, so substr(2, 2) gives
  // "12". A leading zero is refused, so that "@I07@" and "@I7@" cannot both claim 7, and five
  // digits at most keep the value well inside an int; "@I40000@" passes the digit tests but
  // exceeds kMostPersons and gives 0.
  if (xref.size() < 4 || xref[0] != '@' || xref[1] != letter || xref.back() != '@') return 0;
  const std::string_view digits = xref.substr(2, xref.size() - 3);
  if (digits.empty() || digits.size() > 5 || digits[0] == '0') return 0;
  for (char c : digits)
    if (c < '0' || c > '9') return 0;
  int n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
  return n <= kMostPersons ? n : 0;
}

std::string trimmed(std::string_view s) {
  return family::single_spaced(s);
}

bool starts_with(std::string_view s, std::string_view prefix) {
  // A string shorter than the prefix is no error: substr stops at its end and the comparison
  // fails.
  return s.substr(0, prefix.size()) == prefix;
}

// What an item not carried counts as, by its tag.
std::string kind_of(std::string_view tag) {
  // Expects a bare tag; not_carried strips the part before the last dot first. The result is the
  // key under which items are counted, so a changed word here splits or merges the totals.
  static const std::array<std::string_view, 21> kEvents = {
      "ADOP", "BAPM", "BARM", "BASM", "BLES", "BURI", "CENS", "CHR",  "CHRA", "CONF", "CREM",
      "EMIG", "EVEN", "FCOM", "GRAD", "IMMI", "NATU", "ORDN", "PROB", "RETI", "WILL"};
  if (tag == "PLAC"sv || tag == "ADDR"sv) return "places";
  if (tag == "SOUR"sv) return "sources";
  if (tag == "NOTE"sv) return "notes";
  if (tag == "OBJE"sv) return "media";
  if (tag == "NAME"sv) return "further names";
  if (std::find(kEvents.begin(), kEvents.end(), tag) != kEvents.end()) return "other events";
  // CENS and EVEN stand in both lists. The list above is searched first, so they count as "other
  // events" and their entries here have no effect.
  static const std::array<std::string_view, 18> kFamilyEvents = {
      "ANUL", "CENS", "DIV",  "DIVF", "ENGA", "MARB", "MARC", "MARL", "MARS",
      "RESI", "EVEN", "OCCU", "EDUC", "RELI", "TITL", "NATI", "DSCR", "PROP"};
  if (std::find(kFamilyEvents.begin(), kFamilyEvents.end(), tag) != kFamilyEvents.end())
    return "other events and facts";
  return "other";
}

// What read_name takes from one NAME line, before conversion to code page 437 and before any cut
// to the width of a field.
struct Name {
  std::string surname;  // UTF-8
  std::string given;
};

// The surname is the text between the first two slashes, the given names what stands around it. A
// SURN line counts only when the slashes gave nothing, whereas a GIVN line wins over the text of
// the NAME line.
Name read_name(const GedcomLine& line) {
  Name n;
  const std::string& v = line.value;
  const std::size_t open = v.find('/');
  std::string rest = v;
  if (open != std::string::npos) {
    // With no closing slash the surname runs to the end: in "John /Smith" open is 5 and end is 11,
    // so substr(6, 5) gives "Smith", and only "John " is left for the given names. The space put
    // between the two halves keeps a word before the surname from running into one after it.
    const std::size_t close = v.find('/', open + 1);
    const std::size_t end = close == std::string::npos ? v.size() : close;
    n.surname = trimmed(std::string_view(v).substr(open + 1, end - open - 1));
    rest = v.substr(0, open) + " " + (close == std::string::npos ? "" : v.substr(close + 1));
  }
  if (const GedcomLine* s = line.child("SURN"); n.surname.empty() && s)
    n.surname = trimmed(s->value);
  if (const GedcomLine* g = line.child("GIVN")) {
    n.given = trimmed(g->value);
  } else {
    n.given = trimmed(rest);
  }
  return n;
}

// A TYPE line decides whenever there is one, even against the tag: a _MARNM with another type is
// no married name here. Without a TYPE the tag alone tells. Letter case is ignored.
bool is_married_name(const GedcomLine& line) {
  const GedcomLine* type = line.child("TYPE");
  if (!type) return line.tag == "_MARNM"sv;
  std::string t = type->value;
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // the bytes of non-ASCII UTF-8 are where char is signed.
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t == "married" || t == "marriedname";
}

// One INDI record reduced to what the later steps need. Its place in persons_ is first the order
// of the file and may change in number_persons, so no person number may be kept before that step.
// The pointers in `famc` are used up and cleared by read_families.
struct PersonIn {
  std::string xref;               // "@I12@", or "INDI" for a record without one
  std::vector<std::string> famc;  // the FAMC pointers, in file order
  bool id_given = false;
  Person record;
  std::string married_surname;  // code page 437, as the file gives it; empty: none
  bool blocked_given = false;   // "_SUBST N"
};

// One FAM record. read_family fills `members` with pointers as text; read_families turns them into
// person numbers in `husband`, `wife` and `children` and empties the list. `number` stays 0 for a
// family that is no marriage.
struct FamilyIn {
  std::string xref;                                          // "@F3@", or "FAM"
  std::vector<std::pair<std::string, std::string>> members;  // HUSB, WIFE, CHIL: {tag, pointer}
  int husband = 0, wife = 0;                                 // person numbers; 0: none
  bool wife_first = false;                                   // WIFE written before HUSB
  bool marriage = false;                                     // a marriage record of the MISC file
  int number = 0;                                            // its MISC number
  Marriage record;
  std::vector<int> children;
};

// Holds the state of one import. Call take for each record, then finish once. The settings and the
// result are referred to, not copied, so both must outlive the object.
class Importer {
 public:
  Importer(const ImportSettings& settings, ImportResult* out) : settings_(settings), out_(out) {}

  // Each record of the file in turn: what the files hold of it is kept, the
  // rest reported, and the record itself is not needed after.
  void take(const GedcomLine& r);
  // The problems of the reader, then the family from what was taken.
  platform::Status finish(const std::vector<GedcomProblem>& problems);

 private:
  // Every report passes through here, which keeps the totals in `kinds` in step with the list of
  // items. The count comes first because the push moves `kind` away.
  void item(std::string record, std::string tag, std::string what, std::string why,
            std::string kind) {
    out_->kinds[kind] += 1;
    out_->items.push_back(
        {std::move(record), std::move(tag), std::move(what), std::move(why), std::move(kind)});
  }
  void not_carried(const std::string& record, const std::string& tag, std::string why) {
    // The kind follows the last part of a dotted tag: "BIRT.PLAC" counts under "places". A part
    // that kind_of does not know, such as the AGE in "BIRT.AGE", becomes "details of events and
    // names" rather than "other".
    const std::size_t dot = tag.rfind('.');
    std::string kind = kind_of(tag.substr(dot == std::string::npos ? 0 : dot + 1));
    if (dot != std::string::npos && kind == "other") kind = "details of events and names";
    item(record, tag, "not carried", std::move(why), std::move(kind));
  }
  // The text of a field: code page 437, cut to `width`, each change an item.
  template <std::size_t N>
  void set_field(std::array<std::uint8_t, N>& field, const std::string& utf8,
                 const std::string& record, const std::string& what) {
    bool changed = false;
    // With no converter in the settings the text goes on unchanged. Otherwise it is converted
    // before its length is measured, since the width of the field counts code page characters, one
    // byte each, and not UTF-8 bytes.
    std::string text = settings_.cp437 ? settings_.cp437(utf8, &changed) : utf8;
    if (changed)
      item(record, "NAME", "transliterated",
           what + " \"" + utf8 + "\" as \"" + platform::cp437_to_utf8(text) + "\"",
           "names transliterated");
    // The item is written before the cut, so that the report still shows the whole text.
    if (text.size() > N) {
      item(record, "NAME", "cut",
           what + " \"" + platform::cp437_to_utf8(text) + "\" is longer than " + number(N) +
               " characters",
           "names cut");
      text.resize(N);
    }
    files::set_text(field, text);
  }

  bool number_persons(std::string* error);
  void read_person(PersonIn& p, const GedcomLine& r);
  void read_family(FamilyIn& f, const GedcomLine& r);
  void read_date_event(const GedcomLine& indi, const std::string& record,
                       std::initializer_list<std::string_view> tags, DatePair* date,
                       std::uint8_t query, std::uint8_t bang, std::uint8_t* marks,
                       std::vector<const GedcomLine*>* used);
  bool read_families(std::string* error);
  void choose_marriage_numbers();
  bool build_descent(std::string* error);
  bool lay_out_trees(std::string* error);
  void write_files();

  // 0 for a pointer that names no person. Usable only after number_persons, which fills the map.
  int person_of(const std::string& xref) const {
    const auto it = person_by_xref_.find(xref);
    return it == person_by_xref_.end() ? 0 : it->second;
  }

  const ImportSettings& settings_;
  ImportResult* out_;
  // Set by the HEAD record and not read until finish.
  bool own_export_ = false;
  std::vector<PersonIn> persons_;  // [p], index 0 unused
  std::unordered_map<std::string, int> person_by_xref_;
  std::vector<FamilyIn> families_;
  int marriages_ = 0;
  // Both lists are filled by build_descent from the links it keeps, and hold person numbers.
  // `parents_` has at most two entries for a person, as one family of parents is kept.
  std::vector<std::vector<int>> children_;  // of each person
  std::vector<std::vector<int>> parents_;
  // The records of the RELATIVE file in order: two header records, one root record for each tree,
  // then the blocks of the trees. Record numbers count from 1, so record n is relative_[n - 1].
  std::vector<std::array<std::uint8_t, relative_layout::kRecordLength>> relative_;
  int deepest_level_ = 0;
};

// Settles the person numbers on which all later steps rely, and then builds the map from pointers
// to numbers. It fails when there is no person or more than the NAME file can hold.
bool Importer::number_persons(std::string* error) {
  const std::size_t count = persons_.size() - 1;
  if (count == 0) {
    *error = "the file holds no person (no INDI record)";
    return false;
  }
  if (count > static_cast<std::size_t>(kMostPersons)) {
    *error = "the file holds " + number(static_cast<long>(count)) +
             " persons; the NAME file holds at most " + number(kMostPersons);
    return false;
  }
  // The export's own numbers when every person has one, each once, from 1
  // with none missing; otherwise the order of the file.
  std::vector<int> numbers;
  std::vector<char> taken(count + 1, 0);
  for (std::size_t i = 1; i <= count; ++i) {
    const int n = xref_number(persons_[i].xref, 'I');
    // The range test must precede taken[n], which has count + 1 places. As `count` different
    // numbers between 1 and `count` leave no gap, passing this test for each person proves a full
    // permutation. One failure empties `numbers`, which turns off the reordering below and leaves
    // the order of the file.
    if (n == 0 || n > static_cast<int>(count) || taken[n]) {
      numbers.clear();
      break;
    }
    taken[n] = 1;
    numbers.push_back(n);
  }
  // Each person to its number, in place (by cycles of the permutation):
  // a second list of all persons would double what they hold.
  for (std::size_t i = 1; i <= count && !numbers.empty(); ++i) {
    // Each swap puts one person in the right place, so the loop ends. For the pointers I3, I1, I2,
    // `numbers` is 3, 1, 2: swapping places 1 and 3 gives 2, 1, 3, then swapping places 1 and 2
    // gives 1, 2, 3. The two lists must be swapped together or they no longer describe each other.
    while (numbers[i - 1] != static_cast<int>(i)) {
      const int n = numbers[i - 1];
      std::swap(persons_[i], persons_[n]);
      std::swap(numbers[i - 1], numbers[n - 1]);
    }
  }
  // Runs after the reordering, since the map must hold the final numbers. A person without an ID
  // number of its own gets its person number. Records without a pointer, named "INDI", stay out of
  // the map, and of two records with the same pointer emplace keeps the first.
  for (std::size_t p = 1; p <= count; ++p) {
    PersonIn& person = persons_[p];
    if (!person.id_given) person.record.id = static_cast<std::int16_t>(p);
    if (person.xref != "INDI" && !person_by_xref_.emplace(person.xref, static_cast<int>(p)).second)
      item(person.xref, "INDI", "not linked",
           "a second record of the same name; links to it go to the first", "links broken");
  }
  return true;
}

// Looks for one date under several tags, in order of preference: all events of the first tag are
// tried before any of the second, and the first with a recorded date ends the search. A date under
// a later tag is taken too, but reported as standing in for the first. The event taken is added to
// `used`, so that read_person does not report it again; these are pointers into `indi` and last no
// longer than it.
void Importer::read_date_event(const GedcomLine& indi, const std::string& record,
                               std::initializer_list<std::string_view> tags, DatePair* date,
                               std::uint8_t query, std::uint8_t bang, std::uint8_t* marks,
                               std::vector<const GedcomLine*>* used) {
  const std::string_view first = *tags.begin();
  for (std::string_view tag : tags) {
    for (const GedcomLine& e : indi.children) {
      if (e.tag != tag) continue;
      const GedcomLine* d = e.child("DATE");
      if (!d) continue;
      const GedcomDate g = read_gedcom_date(d->value);
      // An event whose date cannot be recorded is passed over without a report here; the last loop
      // of read_person deals with those left unused.
      if (!g.date.recorded()) continue;
      used->push_back(&e);
      *date = g.date;
      const std::string what = std::string(tag) + ".DATE";
      if (!g.change.empty()) item(record, what, "changed", g.change, "dates changed");
      if (g.uncertain) *marks |= query;
      if (tag != first)
        item(record, std::string(tag), "carried as " + std::string(first),
             std::string(first) + " not given; the date of " + std::string(tag) + " taken",
             "events taken for another");
      for (const GedcomLine& c : e.children) {
        if (c.tag == "DATE"sv) continue;
        if (c.tag == "NOTE"sv && starts_with(c.value, kMarkNotePrefix)) {
          // The quotes belong to the search: the mark is quoted in the note, and a stray ? or !
          // elsewhere in the text must not set a bit.
          if (c.value.find("\"?\"") != std::string::npos) *marks |= query;
          if (c.value.find("\"!\"") != std::string::npos) *marks |= bang;
          continue;
        }
        if (c.tag == "NOTE"sv && starts_with(c.value, kMonthNotePrefix)) {
          // Year, month and day are put back as numbers: " as year 1850, month 3, day 17" gives
          // the year 1850 and 3 * 100 + 17 = 317. Unless all three are read, the date from the
          // DATE line stays.
          int y = 0, m = 0, dd = 0;
          const std::size_t at = c.value.find(" as year ");
          if (at != std::string::npos &&
              std::sscanf(c.value.c_str() + at, " as year %d, month %d, day %d", &y, &m, &dd) == 3)
            *date = {static_cast<std::int16_t>(y), static_cast<std::int16_t>(m * 100 + dd)};
          continue;
        }
        // Taking five characters off `what` removes ".DATE", so "BIRT.DATE" with a PLAC below it
        // is reported as "BIRT.PLAC".
        not_carried(record, what.substr(0, what.size() - 5) + "." + c.tag,
                    "the files hold no " + (c.tag == "PLAC"sv ? std::string("places")
                                                              : "more of an event than its date"));
      }
      return;
    }
  }
}

// Fills one person in two passes. The first goes through the lines in file order for names, sex,
// ID number and notes, and skips the birth and death events; read_date_event then picks the dates,
// and the second pass reports the events it did not use. Links to families are only noted, since
// the families may not have been read yet.
void Importer::read_person(PersonIn& p, const GedcomLine& r) {
  using namespace name_layout;
  p.xref = r.xref.empty() ? "INDI" : r.xref;
  const std::string& record = p.xref;
  Person& rec = p.record;
  // A blank stays when there is no SEX line, which keeps "not given" apart from the 'U' set for a
  // value other than M or F.
  rec.sex = ' ';
  std::vector<const GedcomLine*> used;
  bool named = false;
  for (const GedcomLine& c : r.children) {
    if (c.tag == "NAME"sv || c.tag == "_MARNM"sv) {
      // The first NAME that is no married name gives both fields. A married name that comes
      // earlier in the record does not take its place.
      if (!named && c.tag == "NAME"sv && !is_married_name(c)) {
        const Name n = read_name(c);
        set_field(rec.surname, n.surname, record, "surname");
        set_field(rec.given_names, n.given, record, "given names");
        named = true;
        for (const GedcomLine& s : c.children)
          if (s.tag != "GIVN"sv && s.tag != "SURN"sv && s.tag != "TYPE"sv)
            not_carried(record, "NAME." + s.tag, "the files hold a surname and given names only");
      } else if (is_married_name(c) && p.married_surname.empty()) {
        // The surname is converted and cut like the stored surnames, because
        // choose_marriage_numbers compares it with a spouse's stored one; a difference in either
        // step would make equal names differ. Taking the smaller size means that resize can only
        // shorten, never pad.
        bool changed = false;
        const Name n = c.tag == "_MARNM"sv ? Name{trimmed(c.value), {}} : read_name(c);
        p.married_surname = settings_.cp437 ? settings_.cp437(n.surname, &changed) : n.surname;
        p.married_surname.resize(std::min<std::size_t>(p.married_surname.size(), kSurnameWidth));
      } else {
        not_carried(record, "NAME", "a further name \"" + c.value + "\"; the files hold one");
      }
      continue;
    }
    if (c.tag == "_SUBST"sv) {
      p.blocked_given = c.value == "N";
      continue;
    }
    if (c.tag == "SEX"sv) {
      rec.sex = c.value == "M" ? 'M' : c.value == "F" ? 'F' : 'U';
      continue;
    }
    if (c.tag == "REFN"sv) {
      // Taken as the ID only when its TYPE is "ID number" and the whole value is a number that
      // fits 16 signed bits. "12a" fails because the reading stops before the end, and 40000 fails
      // the range.
      const GedcomLine* type = c.child("TYPE");
      int id = 0;
      const auto [end, ec] = std::from_chars(c.value.data(), c.value.data() + c.value.size(), id);
      if (type && type->value == "ID number" && ec == std::errc() &&
          end == c.value.data() + c.value.size() && id >= -32768 && id <= 32767) {
        rec.id = static_cast<std::int16_t>(id);
        p.id_given = true;
      } else {
        not_carried(record, "REFN",
                    "a reference number \"" + c.value +
                        "\"; the ID number is "
                        "the person number");
      }
      continue;
    }
    if (c.tag == "NOTE"sv && starts_with(c.value, kSexNotePrefix)) {
      // Gives back a sex letter other than M, F or U. The text up to the closing quote must come
      // out as a single byte without any change by the converter, otherwise the value already set
      // stays. Lines apply in file order, so the note has to follow the SEX line to prevail over
      // it.
      const std::string letter = c.value.substr(kSexNotePrefix.size());
      bool changed = false;
      const std::string b = settings_.cp437
                                ? settings_.cp437(letter.substr(0, letter.find('"')), &changed)
                                : letter.substr(0, 1);
      if (b.size() == 1 && !changed) rec.sex = static_cast<std::uint8_t>(b[0]);
      continue;
    }
    // This note is a remark of the export and no data of the person, so it is dropped without an
    // item.
    if (c.tag == "NOTE"sv && starts_with(c.value, kUndecidedNotePrefix)) continue;
    // A FAMC pointer is kept for read_families, which adds the child where the family's own lines
    // leave it out. The tags skipped below get no item here: the events are handled after this
    // loop, and the couples come from the FAM records.
    if (c.tag == "FAMC"sv) p.famc.push_back(c.value);
    if (c.tag == "FAMS"sv || c.tag == "FAMC"sv || c.tag == "BIRT"sv || c.tag == "DEAT"sv ||
        c.tag == "CHR"sv || c.tag == "BAPM"sv || c.tag == "BURI"sv || c.tag == "CREM"sv ||
        c.tag == "CHAN"sv || c.tag == "RIN"sv || c.tag == "_UID"sv)
      continue;
    not_carried(record, c.tag,
                c.tag == "NOTE"sv   ? "the files hold no notes"
                : c.tag == "SOUR"sv ? "the files hold no sources"
                                    : "the files hold no such fact");
  }
  if (!named) item(record, "NAME", "not given", "the person has no name", "names missing");
  read_date_event(r, record, {"BIRT", "CHR", "BAPM"}, &rec.birth, kBirthQuery, kBirthBang,
                  &rec.date_marks, &used);
  read_date_event(r, record, {"DEAT", "BURI", "CREM"}, &rec.death, kDeathQuery, kDeathBang,
                  &rec.date_marks, &used);
  for (const GedcomLine& c : r.children) {
    if (c.tag != "BIRT"sv && c.tag != "DEAT"sv && c.tag != "CHR"sv && c.tag != "BAPM"sv &&
        c.tag != "BURI"sv && c.tag != "CREM"sv)
      continue;
    // Compares addresses, not contents, so that a second event with the same text as the one used
    // is still reported.
    if (std::find(used.begin(), used.end(), &c) != used.end()) continue;
    const GedcomLine* d = c.child("DATE");
    if (!d && c.children.empty()) continue;  // "1 DEAT Y": nothing the files could hold
    // One item with the text of the date stands for the whole event; the other lines below it are
    // not listed one by one.
    if (d && (c.tag == "BIRT"sv || c.tag == "DEAT"sv)) {
      item(record, c.tag + ".DATE", "not carried",
           "the date \"" + d->value + "\": " + read_gedcom_date(d->value).change,
           "dates not carried");
      continue;
    }
    bool mark_only = !d;
    for (const GedcomLine& s : c.children)
      if (!(s.tag == "NOTE"sv && starts_with(s.value, kMarkNotePrefix))) mark_only = false;
    if (mark_only) continue;
    if (c.tag == "BIRT"sv || c.tag == "DEAT"sv)
      item(record, c.tag, "not carried", "an event without a date", "events without a date");
    else
      not_carried(record, c.tag, "another event of the person");
  }
}

// Gathers only what the record itself says. Spouses and children stay as pointers, and whether the
// family really counts as a marriage is decided in read_families, once its members are known.
void Importer::read_family(FamilyIn& f, const GedcomLine& r) {
  f.xref = r.xref.empty() ? "FAM" : r.xref;
  const std::string& record = f.xref;
  for (const GedcomLine& c : r.children) {
    if (c.tag == "HUSB"sv || c.tag == "WIFE"sv || c.tag == "CHIL"sv) {
      f.members.emplace_back(c.tag, c.value);
    } else if (c.tag == "MARR"sv) {
      // The first MARR event counts, even when it has no date and a later one has.
      if (f.marriage) {
        not_carried(record, "MARR", "a second marriage event");
        continue;
      }
      f.marriage = true;
      if (const GedcomLine* d = c.child("DATE")) {
        const GedcomDate g = read_gedcom_date(d->value);
        f.record.date = g.date;
        // An uncertain date is reported only if the reader changed nothing else, so that one date
        // gives one item.
        if (!g.change.empty())
          item(record, "MARR.DATE", "changed", g.change, "dates changed");
        else if (g.uncertain)
          item(record, "MARR.DATE", "changed", "the MISC file has no mark for an uncertain date",
               "dates changed");
      }
      for (const GedcomLine& s : c.children) {
        if (s.tag == "DATE"sv) continue;
        if (s.tag == "NOTE"sv && starts_with(s.value, kMonthNotePrefix)) {
          int y = 0, m = 0, dd = 0;
          const std::size_t at = s.value.find(" as year ");
          if (at != std::string::npos &&
              std::sscanf(s.value.c_str() + at, " as year %d, month %d, day %d", &y, &m, &dd) == 3)
            f.record.date = {static_cast<std::int16_t>(y), static_cast<std::int16_t>(m * 100 + dd)};
          continue;
        }
        not_carried(record, "MARR." + s.tag,
                    s.tag == "PLAC"sv ? "the files hold no places"
                                      : "the files hold no more of a marriage than its date");
      }
    } else if (c.tag != "CHAN"sv && c.tag != "RIN"sv && c.tag != "_UID"sv) {
      not_carried(record, c.tag, "the files hold no such fact of a family");
    }
  }
}

// Resolves the pointers of all families, adds children known only from their own FAMC lines, and
// numbers the marriages. It needs the map of number_persons. The one failure is a count of
// marriages above what the MISC file holds.
bool Importer::read_families(std::string* error) {
  std::unordered_map<std::string, int> family_by_xref;
  for (std::size_t i = 0; i < families_.size(); ++i) {
    FamilyIn& f = families_[i];
    const std::string& record = f.xref;
    bool husband_seen = false;
    for (const auto& [tag, value] : f.members) {
      const int p = person_of(value);
      if (p == 0) {
        item(record, tag, "not linked", "\"" + value + "\" names no person of the file",
             "links broken");
      } else if (tag == "CHIL"sv) {
        // A child named twice by the same family is kept once, without an item.
        if (std::find(f.children.begin(), f.children.end(), p) == f.children.end())
          f.children.push_back(p);
      } else {
        int& slot = tag == "HUSB"sv ? f.husband : f.wife;
        // Refuses a second person for a role already filled, and also the same person as both
        // husband and wife. The role follows the tag; the person's recorded sex is not looked at.
        if (slot != 0 || (tag == "HUSB"sv ? f.wife : f.husband) == p) {
          item(record, tag, "not carried", "a family holds two spouses", "links broken");
        } else {
          slot = p;
          if (tag == "WIFE"sv && !husband_seen) f.wife_first = true;
        }
        if (tag == "HUSB"sv) husband_seen = true;
      }
    }
    f.members.clear();
    // Two spouses make a marriage even without a MARR line, and a family without any spouse makes
    // none even with one. A single spouse counts as married only if the MARR line is there; the
    // other side of the record is then 0.
    if (f.husband != 0 && f.wife != 0) f.marriage = true;
    if (f.husband == 0 && f.wife == 0) f.marriage = false;
    // Where two families share a pointer, emplace keeps the first, as with persons. Families
    // without a pointer cannot be named by a FAMC line and stay out.
    if (f.xref != "FAM") family_by_xref.emplace(f.xref, static_cast<int>(i));
  }
  // A FAMC of a child that the family's CHIL lines do not name adds it.
  for (int p = 1; p < static_cast<int>(persons_.size()); ++p) {
    for (const std::string& famc : persons_[p].famc) {
      const auto it = family_by_xref.find(famc);
      if (it == family_by_xref.end()) {
        item(persons_[p].xref, "FAMC", "not linked", "\"" + famc + "\" names no family of the file",
             "links broken");
        continue;
      }
      FamilyIn& f = families_[it->second];
      if (std::find(f.children.begin(), f.children.end(), p) == f.children.end())
        f.children.push_back(p);
    }
    persons_[p].famc.clear();
  }
  // Marriage numbers: the export's "@F<m>@" when every marriage has one.
  std::vector<FamilyIn*> marriages;
  // These pointers stay valid because no family is added once finish has begun.
  for (FamilyIn& f : families_)
    if (f.marriage) marriages.push_back(&f);
  if (marriages.size() > static_cast<std::size_t>(kMostMarriages)) {
    *error = "the file holds " + number(static_cast<long>(marriages.size())) +
             " marriages; the MISC file holds at most " + number(kMostMarriages);
    return false;
  }
  // Indexed by whatever xref_number lets through, which is anything up to kMostPersons;
  // kMostMarriages must therefore not be made smaller than that.
  std::vector<char> taken(kMostMarriages + 1, 0);
  bool own = true;
  int most = 0;
  for (FamilyIn* f : marriages) {
    const int m = xref_number(f->xref, 'F');
    if (m == 0 || taken[m]) {
      own = false;
      break;
    }
    taken[m] = 1;
    most = std::max(most, m);
  }
  // All numbers differ here, so a highest number equal to the count means 1 to n without a gap.
  // F1, F2 and F4 give a highest of 4 for three marriages, so the numbers of the file are dropped
  // and the three become 1, 2, 3 in file order.
  own = own && most == static_cast<int>(marriages.size());
  int next = 0;
  for (FamilyIn* f : marriages) {
    f->number = own ? xref_number(f->xref, 'F') : ++next;
    // The spouse written first in the file goes first in the record. A wife without a husband also
    // has wife_first set, so a single spouse lands in `spouse` and the 0 in `other_spouse`.
    const int first = f->wife_first ? f->wife : f->husband;
    const int second = f->wife_first ? f->husband : f->wife;
    f->record.spouse = static_cast<std::int16_t>(first);
    f->record.other_spouse = static_cast<std::int16_t>(second);
  }
  marriages_ = static_cast<int>(marriages.size());
  return true;
}

// Picks the one marriage that a person's record names. The first marriage whose spouse bears the
// person's married surname wins; without such a match it is the one with the highest number. For
// marriages 2 and 5 that is 5, unless the married surname fits the spouse of 2. It needs the
// marriage numbers from read_families.
void Importer::choose_marriage_numbers() {
  const int persons = static_cast<int>(persons_.size()) - 1;
  std::vector<std::vector<const FamilyIn*>> of(persons + 1);
  for (const FamilyIn& f : families_)
    if (f.marriage)
      for (int s : {f.husband, f.wife})
        if (s > 0) of[s].push_back(&f);
  for (int p = 1; p <= persons; ++p) {
    PersonIn& person = persons_[p];
    const FamilyIn* chosen = nullptr;
    bool married_name_given = false;
    for (const FamilyIn* f : of[p]) {
      const int spouse = f->husband == p ? f->wife : f->husband;
      // Both names go through name_field, so they are compared in the same form.
      const bool named = !person.married_surname.empty() && spouse > 0 &&
                         family::name_field(persons_[spouse].record.surname_text()) ==
                             family::name_field(person.married_surname);
      if (named && !married_name_given) {
        chosen = f;
        married_name_given = true;
      } else if (!married_name_given && (!chosen || f->number > chosen->number)) {
        chosen = f;
      }
    }
    Person& rec = person.record;
    rec.marriage_number = static_cast<std::int16_t>(chosen ? chosen->number : 0);
    if (own_export_) {
      rec.substitution_blocked = person.blocked_given;
    } else {
      // Another program's file: a wife keeps the surname it gives her, unless
      // it says she bore her husband's.
      rec.substitution_blocked =
          person.blocked_given ||
          (rec.sex == name_layout::kWoman && rec.marriage_number > 0 && !married_name_given);
    }
    if (!person.married_surname.empty() && !married_name_given)
      item(person.xref, "NAME", "not carried",
           "the married name \"" + platform::cp437_to_utf8(person.married_surname) +
               "\" is no surname of a husband of hers",
           "further names");
  }
}

// Decides which links between parents and children are kept, then fills parents_ and children_
// from them. A child keeps one family of parents at most, and nobody ends up as his or her own
// ancestor; lay_out_trees relies on both. Families are handled in file order, so when two claims
// conflict the earlier one stands.
bool Importer::build_descent(std::string* error) {
  const int persons = static_cast<int>(persons_.size()) - 1;
  children_.assign(persons + 1, {});
  parents_.assign(persons + 1, {});
  // Whether `a` is an ancestor of `b` (or b itself) through the links kept.
  std::vector<int> mark(persons + 1, 0);
  // Each walk has its own number and a person counts as visited if mark holds it, so the list need
  // not be cleared between walks.
  int walk = 0;
  auto ancestor = [&](int a, int b) {
    ++walk;
    std::vector<int> stack = {b};
    mark[b] = walk;
    while (!stack.empty()) {
      const int v = stack.back();
      stack.pop_back();
      if (v == a) return true;
      for (int w : parents_[v])
        if (mark[w] != walk) {
          mark[w] = walk;
          stack.push_back(w);
        }
    }
    return false;
  };
  // Only a link between persons that lie on a loop of descent, or below
  // one, can close a loop: the others are found by taking away, again and
  // again, the persons with no parent left (Kahn's order), and need no walk.
  std::vector<std::vector<int>> below(persons + 1);
  // Counts links, not different parents: a child named by two families is counted for each, and
  // stands as often in `below`, so the count still comes down to 0.
  std::vector<int> parents_left(persons + 1, 0);
  for (const FamilyIn& f : families_)
    for (int s : {f.husband, f.wife})
      if (s > 0)
        for (int c : f.children) {
          below[s].push_back(c);
          ++parents_left[c];
        }
  // Starts as 1 for everyone and is cleared as persons are taken away. If 1 and 2 are each other's
  // parent, neither is ever free, and nor is a child of 2, so all three keep the flag and are
  // checked by a walk.
  std::vector<char> on_loop(persons + 1, 1);
  std::vector<int> free_of;
  for (int p = 1; p <= persons; ++p)
    if (parents_left[p] == 0) free_of.push_back(p);
  while (!free_of.empty()) {
    const int p = free_of.back();
    free_of.pop_back();
    on_loop[p] = 0;
    for (int c : below[p])
      if (--parents_left[c] == 0) free_of.push_back(c);
  }
  below = {};
  for (FamilyIn& f : families_) {
    const std::string& record = f.xref;
    std::vector<int> kept;
    for (int c : f.children) {
      bool loop = false;
      // Tests against the links kept so far. If one family makes 1 the parent of 2 and a later one
      // makes 2 the parent of 1, the first link is kept, and for the second the walk up from 2
      // meets 1 and the link is refused. A loop through either spouse drops the child from the
      // whole family. Being one's own parent is caught as well, since the walk begins at the
      // parent itself.
      for (int s : {f.husband, f.wife})
        if (s > 0 && on_loop[c] && on_loop[s] && ancestor(c, s)) loop = true;
      if (loop) {
        item(record, "CHIL", "not linked", persons_[c].xref + " would be his or her own ancestor",
             "links broken");
        continue;
      }
      if (!parents_[c].empty()) {
        item(record, "CHIL", "not linked",
             persons_[c].xref + " is a child of another family already; one is kept",
             "links broken");
        continue;
      }
      for (int s : {f.husband, f.wife})
        if (s > 0) parents_[c].push_back(s);
      // f.children is cut down to the kept links, so later steps may use it without testing them
      // again.
      kept.push_back(c);
    }
    f.children = std::move(kept);
  }
  // A person's children: each family's in the order of its CHIL lines, the
  // families' runs merged by person number (the order of the persons in
  // the file), so that a child whom the export gave to another marriage of
  // the parent comes back to its place among its brothers and sisters.
  std::vector<std::vector<const std::vector<int>*>> runs(persons + 1);
  for (const FamilyIn& f : families_)
    for (int s : {f.husband, f.wife})
      if (s > 0 && !f.children.empty()) runs[s].push_back(&f.children);
  for (int p = 1; p <= persons; ++p) {
    // Takes the smallest of the next children of all runs, never looking past the head of a run.
    // Runs 3, 7 and 5 give 3, 5, 7; but runs 7, 3 and 5 give 5, 7, 3, because the order within a
    // family is kept even where the numbers fall.
    std::vector<std::size_t> at(runs[p].size(), 0);
    for (;;) {
      int best = -1;
      for (std::size_t r = 0; r < runs[p].size(); ++r)
        if (at[r] < runs[p][r]->size() &&
            (best < 0 || (*runs[p][r])[at[r]] < (*runs[p][best])[at[best]]))
          best = static_cast<int>(r);
      if (best < 0) break;
      children_[p].push_back((*runs[p][best])[at[best]++]);
    }
  }
  for (int p = 1; p <= persons; ++p) {
    if (children_[p].size() > static_cast<std::size_t>(kMostChildren)) {
      *error = persons_[p].xref + " has " + number(static_cast<long>(children_[p].size())) +
               " children; the RELATIVE file holds at most " + number(kMostChildren) +
               " for one person";
      return false;
    }
  }
  return true;
}

// One place in a tree while it is laid out level by level. `parent` is an index into the level
// above and `first_child` one into the level below, with -1 for none; they become record numbers
// only when the sizes of all levels are known. `followed` is false where the person already has an
// entry with the children in the same tree.
struct TreeEntry {
  int person = 0;
  int parent = -1;
  bool followed = true;
  int first_child = -1;
};

// Chooses the persons from whom trees start, checks which marriage the finished files would give
// each child, and then builds the RELATIVE records tree by tree. It needs the loop-free links of
// build_descent and the marriage numbers in the persons' records.
bool Importer::lay_out_trees(std::string* error) {
  const int persons = static_cast<int>(persons_.size()) - 1;
  std::vector<char> progenitor(persons + 1, 0);
  for (const FamilyIn& f : families_) {
    if (f.children.empty()) continue;
    // A tree starts at a couple with children where neither spouse has parents, and the husband
    // heads it if there is one. Where one spouse has parents, the children are reached through
    // that spouse.
    const bool rooted = (f.husband <= 0 || parents_[f.husband].empty()) &&
                        (f.wife <= 0 || parents_[f.wife].empty());
    if (!rooted) continue;
    const int first = f.husband > 0 ? f.husband : f.wife;
    if (first > 0) progenitor[first] = 1;
  }
  // The trees name one parent of each entry; the companions take the other
  // from the parent's marriages and the dates (family_links.h). Where that
  // would give a child to another marriage than its own, and the other
  // spouse is in no tree, that spouse has a tree of his or her own, so that
  // the trees give both parents.
  family::FamilyFiles files;
  files.person.assign(persons + 1, std::nullopt);
  for (int p = 1; p <= persons; ++p) files.person[p] = persons_[p].record;
  files.marriage.assign(marriages_ + 1, std::nullopt);
  for (const FamilyIn& f : families_)
    if (f.marriage) files.marriage[f.number] = f.record;
  // Having a parent is enough to be in a tree: as descent has no loops, climbing from any child
  // ends at a couple without parents, which has a progenitor. The lambda sees `progenitor` by
  // reference, so its answers change as trees are added below.
  auto in_trees = [&](int s) { return s > 0 && (!parents_[s].empty() || progenitor[s]); };
  for (const FamilyIn& f : families_)
    for (int c : f.children)
      for (int s : {f.husband, f.wife})
        if (in_trees(s)) files.descent.push_back({s, c});
  const family::FamilyLinks links(files);
  for (const FamilyIn& f : families_) {
    if (!f.marriage || f.husband <= 0 || f.wife <= 0) continue;
    // Only a couple with one spouse in the trees needs the test: with both in, the trees already
    // name both parents.
    if (in_trees(f.husband) == in_trees(f.wife)) continue;
    const int named = in_trees(f.husband) ? f.husband : f.wife;
    const int other = named == f.husband ? f.wife : f.husband;
    for (int c : f.children)
      if (links.link(named, c).marriage != f.number) progenitor[other] = 1;
  }
  // What the trees then give each child, checked: a child of a parent alone
  // whose parent has marriages goes to one of them (the files have no place
  // for it), and the dates may give a child of a spouse in no tree another
  // marriage of the other; such a link is reported.
  files.descent.clear();
  for (const FamilyIn& f : families_)
    for (int c : f.children)
      for (int s : {f.husband, f.wife})
        if (in_trees(s)) files.descent.push_back({s, c});
  const family::FamilyLinks given(files);
  for (const FamilyIn& f : families_) {
    for (int c : f.children) {
      for (int s : {f.husband, f.wife}) {
        if (!in_trees(s)) continue;
        const int m = given.link(s, c).marriage;
        // A family that is no marriage expects 0. The first parent with a different answer reports
        // the child and ends the loop, so a child gives one item for its family even if both
        // parents disagree.
        if (m == (f.marriage ? f.number : 0)) continue;
        item(f.xref, "CHIL", "changed",
             persons_[c].xref + " is given to marriage " + number(m) + " of " + persons_[s].xref +
                 (f.marriage ? ": the dates do not tell the marriages apart"
                             : ": the files have no place for a child of a married parent alone"),
             "links changed");
        break;
      }
    }
  }
  // The two header records are reserved now and filled at the end, when the depth and the number
  // of trees are known.
  relative_.assign(2, {});
  std::vector<int> roots;
  for (int p = 1; p <= persons; ++p)
    if (progenitor[p]) roots.push_back(p);
  if (roots.size() + 2 > static_cast<std::size_t>(kMostRecords)) {
    *error = "the family's trees need more than the " + number(kMostRecords) +
             " records a RELATIVE file holds";
    return false;
  }
  relative_.resize(2 + roots.size());
  // Holds the number of the last tree in which a person was followed. The numbers start at 1, so
  // the initial 0 matches no tree, and a person may be followed once in each tree without clearing
  // the list.
  std::vector<int> followed(persons + 1, 0);
  for (std::size_t t = 0; t < roots.size(); ++t) {
    const int tree_mark = static_cast<int>(t) + 1;
    std::vector<std::vector<TreeEntry>> levels(1);
    levels[0].push_back({roots[t], -1, true, -1});
    // The records the trees take so far: this one's level 0, block header
    // and entry.
    long needed = static_cast<long>(relative_.size()) + 2;
    // Goes down one generation at a time, as the blocks of the file are one for each level. `next`
    // is a separate list so that the reference into levels[j] stays valid while children are
    // added; it joins `levels` only after the level is done.
    for (std::size_t j = 0; !levels[j].empty(); ++j) {
      std::vector<TreeEntry> next;
      for (std::size_t i = 0; i < levels[j].size(); ++i) {
        TreeEntry& e = levels[j][i];
        // A person may be reached twice in one tree, for instance when cousins marry. The children
        // are laid out at the first place only, and the later entry will point back to it.
        if (followed[e.person] == tree_mark) {
          e.followed = false;
          continue;
        }
        followed[e.person] = tree_mark;
        if (children_[e.person].empty()) continue;
        e.first_child = static_cast<int>(next.size());
        for (int c : children_[e.person]) next.push_back({c, static_cast<int>(i), true, -1});
      }
      if (!next.empty()) needed += 1 + static_cast<long>(next.size());
      levels.push_back(std::move(next));
      if (needed > kMostRecords) {
        *error = "the family's trees need more than the " + number(kMostRecords) +
                 " records a RELATIVE file holds";
        return false;
      }
    }
    // The loop stops at an empty level, which must not get a block.
    levels.pop_back();
    deepest_level_ = std::max(deepest_level_, static_cast<int>(levels.size()) - 1);
    // The first block of this tree follows the records made so far. With a single tree there are
    // three (two headers and one root), so level 0 has its header in record 4 and its entry in 5;
    // level 1 then has its header in 6, and two children stand in 7 and 8.
    encode_root(static_cast<std::int16_t>(relative_.size() + 1), relative_[2 + t].data());
    std::vector<int> header(levels.size());
    int r = static_cast<int>(relative_.size()) + 1;
    for (std::size_t j = 0; j < levels.size(); ++j) {
      header[j] = r;
      r += 1 + static_cast<int>(levels[j].size());
    }
    auto entry_record = [&](std::size_t j, int i) { return header[j] + 1 + i; };
    // Built before any entry is written, so that a repeated person can name the record where he or
    // she was followed.
    std::unordered_map<int, int> followed_at;
    for (std::size_t j = 0; j < levels.size(); ++j)
      for (std::size_t i = 0; i < levels[j].size(); ++i)
        if (levels[j][i].followed)
          followed_at[levels[j][i].person] = entry_record(j, static_cast<int>(i));
    // The records must be added in just the order in which `header` numbered them, a block header
    // and then its entries, level by level; anything put in between would shift every link that
    // follows.
    for (std::size_t j = 0; j < levels.size(); ++j) {
      std::array<std::uint8_t, relative_layout::kRecordLength> h{};
      const bool last = j + 1 == levels.size();
      encode_block_header(static_cast<std::int16_t>(last ? 0 : header[j + 1]),
                          static_cast<std::int16_t>(levels[j].size()), h.data());
      relative_.push_back(h);
      for (std::size_t i = 0; i < levels[j].size(); ++i) {
        const TreeEntry& e = levels[j][i];
        // The root has parent 0. A first child is a record number, 0 for no children, or the
        // negative number of the entry where the person was already followed. The count of
        // children is written in full in each case.
        const int parent = j == 0 ? 0 : entry_record(j - 1, e.parent);
        int first_child = 0;
        if (!e.followed)
          first_child = -followed_at[e.person];
        else if (e.first_child >= 0)
          first_child = entry_record(j + 1, e.first_child);
        std::array<std::uint8_t, relative_layout::kRecordLength> rec{};
        encode_relative_entry(static_cast<std::int16_t>(parent),
                              static_cast<std::int16_t>(e.person),
                              static_cast<std::int16_t>(first_child),
                              static_cast<std::uint8_t>(children_[e.person].size()), rec.data());
        relative_.push_back(rec);
      }
    }
  }
  // Levels and trees count from 0 in the header, so one tree with children and grandchildren has
  // deepest level 2 and last tree 0; with no tree at all last_tree is -1.
  RelativeHeader rh;
  rh.type = relative_layout::kTypeLetter;
  rh.marker = relative_layout::kMarkerValue;
  rh.stamp = settings_.stamp;
  rh.deepest_level = static_cast<std::int16_t>(deepest_level_);
  rh.last_tree = static_cast<std::int16_t>(static_cast<int>(roots.size()) - 1);
  encode_relative_header(rh, relative_[0].data(), relative_[1].data());
  out_->trees = static_cast<int>(roots.size());
  return true;
}

// Encodes the tables once all checks have passed. In the NAME and MISC images record 0 is the
// header and person p or marriage m stands at p or m times the record length, which is why the
// numbers must run from 1 without gaps.
void Importer::write_files() {
  const int persons = static_cast<int>(persons_.size()) - 1;
  out_->name.assign(static_cast<std::size_t>(persons + 1) * name_layout::kRecordLength, 0);
  NameHeader nh;
  nh.record_count = static_cast<std::int16_t>(persons);
  nh.stamp = settings_.stamp;
  nh.update = settings_.update;
  encode_name_header(nh, out_->name.data());
  for (int p = 1; p <= persons; ++p)
    encode_person(persons_[p].record, out_->name.data() + p * name_layout::kRecordLength);

  out_->misc.assign(static_cast<std::size_t>(marriages_ + 1) * misc_layout::kRecordLength, 0);
  MiscHeader mh;
  mh.type = misc_layout::kTypeLetter;
  mh.record_count = static_cast<std::int16_t>(marriages_);
  mh.stamp = settings_.stamp;
  mh.update = settings_.update;
  encode_misc_header(mh, out_->misc.data());
  for (const FamilyIn& f : families_)
    if (f.marriage)
      encode_marriage(f.record, out_->misc.data() + f.number * misc_layout::kRecordLength);

  out_->relative.clear();
  out_->relative.reserve(relative_.size() * relative_layout::kRecordLength);
  for (const auto& r : relative_) out_->relative.insert(out_->relative.end(), r.begin(), r.end());
  out_->persons = persons;
  out_->marriages = marriages_;
}

// Sorts one record by its tag. The order of records does not matter, as links are resolved later;
// TRLR, SUBM and SUBN are passed over without an item.
void Importer::take(const GedcomLine& r) {
  if (r.tag == "HEAD"sv) {
    const GedcomLine* sour = r.child("SOUR");
    own_export_ = sour && sour->value == kOwnSource;
  } else if (r.tag == "INDI"sv) {
    // Puts an empty entry at index 0, so that indices and person numbers agree. Past the limit
    // only empty entries are added, enough for number_persons to state the count in its error.
    if (persons_.empty()) persons_.emplace_back();
    if (persons_.size() <= static_cast<std::size_t>(kMostPersons)) {
      persons_.emplace_back();
      read_person(persons_.back(), r);
    } else {
      persons_.emplace_back();  // counted for the refusal only
    }
  } else if (r.tag == "FAM"sv) {
    families_.emplace_back();
    read_family(families_.back(), r);
  } else if (r.tag != "TRLR"sv && r.tag != "SUBM"sv && r.tag != "SUBN"sv) {
    const std::string record = r.xref.empty() ? r.tag : r.xref;
    item(record, r.tag, "not carried", "the files hold no such record",
         r.tag == "SOUR"sv   ? "sources"
         : r.tag == "NOTE"sv ? "notes"
         : r.tag == "OBJE"sv ? "media"
                             : "other records");
  }
}

platform::Status Importer::finish(const std::vector<GedcomProblem>& problems) {
  for (const GedcomProblem& p : problems)
    item("line " + number(p.line_number), "", "not read", p.text, "lines not read");
  // Without any INDI record the list is still empty, and size() - 1 in number_persons would wrap
  // round to a huge count.
  if (persons_.empty()) persons_.emplace_back();
  std::string error;
  // The order is fixed: pointers need the person numbers, the choice of a marriage needs the
  // marriage numbers, and the trees need both the chosen marriage and the checked descent. On an
  // error the items gathered so far stay in the result, but the three images stay empty.
  if (!number_persons(&error) || !read_families(&error)) return platform::Status::Damaged(error);
  choose_marriage_numbers();
  if (!build_descent(&error) || !lay_out_trees(&error)) return platform::Status::Damaged(error);
  write_files();
  return platform::Status::Ok();
}

}  // namespace

platform::Status import_family(const GedcomDocument& doc, const ImportSettings& settings,
                               ImportResult* out) {
  *out = ImportResult{};
  // Takes records that the caller has already parsed and leaves them untouched.
  Importer importer(settings, out);
  for (const GedcomLine& r : doc.records) importer.take(r);
  return importer.finish(doc.problems);
}

namespace {

// The import of `bytes`; `owned`, when given, holds them and is emptied
// once they are read.
platform::Status import_bytes(std::string_view bytes, std::string* owned,
                              const ImportSettings& settings, ImportResult* out,
                              std::string* unreadable) {
  *out = ImportResult{};
  // Each record is handed over as soon as it is read and let go after take, so the parsed file is
  // never held as a whole; `doc` is used here for the problems of the reader.
  Importer importer(settings, out);
  GedcomDocument doc;
  const platform::Status read =
      read_gedcom_records(bytes, &doc, [&](GedcomLine&& r) { importer.take(r); });
  // Swapping with a new string gives the memory back, which clear() need not do. `bytes` may point
  // into this string, so it must not be used from here on.
  if (owned) std::string().swap(*owned);
  // `unreadable` is set only when the reading itself fails. An error from finish leaves it alone,
  // so a caller can tell a file that could not be read from a family that does not fit.
  if (!read.ok()) {
    *unreadable = read.message();
    return read;
  }
  return importer.finish(doc.problems);
}

}  // namespace

platform::Status import_gedcom(std::string_view bytes, const ImportSettings& settings,
                               ImportResult* out, std::string* unreadable) {
  // The bytes stay with the caller, so nothing is released before the import ends.
  return import_bytes(bytes, nullptr, settings, out, unreadable);
}

platform::Status import_gedcom(std::string&& bytes, const ImportSettings& settings,
                               ImportResult* out, std::string* unreadable) {
  // Takes over the caller's string so that its memory can be freed between reading and the closing
  // pass, which builds tables of its own.
  std::string owned = std::move(bytes);
  return import_bytes(owned, &owned, settings, out, unreadable);
}

std::string import_report_csv(const ImportResult& result) {
  // Rows end in CR LF and follow the order in which the items were reported. The kind of an item
  // is not written; it serves the totals in the result.
  std::string text = "record,tag,what,why\r\n";
  for (const ImportItem& i : result.items)
    text += family::csv_field(i.record) + "," + family::csv_field(i.tag) + "," +
            family::csv_field(i.what) + "," + family::csv_field(i.why) + "\r\n";
  return text;
}

}  // namespace gedcom
