#include "sample/sample_family.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/relative_file.h"
#include "sample/family_writer.h"

namespace sample {

using namespace files;  // the record layouts this tool reads and writes

namespace {

// --- The family's shape ---------------------------------------------------

constexpr std::uint64_t kSeed = 0x1993031457A1ULL;

constexpr int kStandardTrees = 5;
constexpr int kStandardLevels = 7;        // levels 0–6
constexpr int kStandardMaxPersons = 900;  // a safety bound; the family ends on its own
constexpr int kLargeTreesPerBatch = 8;
constexpr int kLargeLevels = 9;

constexpr int kMaxChildren = 5;
constexpr int kLargeMaxChildren = 7;
constexpr int kCrossTreePercent = 6;  // a man marries a woman of another tree
constexpr int kMarryOutsidePercent = 80;
constexpr int kRemarryPercent = 60;  // a widower marries again
constexpr int kBlockedWifePercent = 15;
constexpr int kCousinLevel = 3;  // the one marriage of cousins within a tree

constexpr int kFirstProgenitorYear = 1680;
constexpr int kNowYear = 1993;  // the update year: persons who would die later are living
const DatePair kUpdate{1993, 314};
// Every set has a stamp of its own, so that the files of two sets never
// pass for one family: the standard set 0x5A17 in the third word, a set of
// N persons 0x8000 + N (never the standard set's).
constexpr int kStandardStampWord = 0x5A17;
constexpr int kSizedStampWord = 0x8000;

FileStamp sample_stamp(int persons) {
  return make_stamp(
      1993, 314,
      static_cast<std::uint16_t>(persons == kSamplePersons ? kStandardStampWord
                                                           : kSizedStampWord + persons));
}

constexpr int kIdBase = 1000;  // ID numbers of the standard set are 1001, 1002, ...

// Surnames in code page 437 (0x81 ü, 0x84 ä, 0x94 ö, 0x82 é, 0xA0 á, 0xA4 ñ,
// 0x8F Å, 0x99 Ö, 0xE1 ß, 0x87 ç).
constexpr std::string_view kTreeSurnames[] = {
    "Lindqvist", "M\x81ller", "Hartmann", "Gonz\xA0lez",  "Br\x84ndstr\x94m",
    "Duval",     "Nilsson",   "Becker",   "Fern\xA0ndez", "\x99sterberg",
};
constexpr std::string_view kOutsideSurnames[] = {
    "Svensson",
    "Berg",
    "K\x94nig",
    "J\x84ger",
    "L\x82ger",
    "Nu\xA4"
    "ez",
    "\x8Fkesson",
    "\x99"
    "berg",
    "Stra\xE1"
    "er",
    "Petersen",
    "Olsen",
    "Meyer",
    "Fischer",
    "Weber",
    "Schmidt",
    "Hansen",
    "Larsen",
    "Vandermeulen-Desmets",
    "Hartmann",
    "Lindqvist",
    "Gar\x87on",
    "de la Cruz",
    "Eriksson",
    "Wagner",
};
constexpr std::string_view kMaleNames[] = {
    "Johann",   "Karl",      "Erik",        "Nils",  "Anders", "Jos\x82", "J\x81rgen",
    "Bj\x94rn", "Friedrich", "Wilhelm",     "Per",   "Olof",   "Lars",    "Heinrich",
    "Pedro",    "Miguel",    "Fran\x87ois", "Georg", "Gustav", "Sven",
};
constexpr std::string_view kFemaleNames[] = {
    "Anna",
    "Maria",
    "Kristina",
    "Ingrid",
    "Elisabeth",
    "Margareta",
    "Ren\x82"
    "e",
    "Sof\xA1"
    "a",
    "Brita",
    "Karin",
    "Helena",
    "Katharina",
    "Dorothea",
    "Carmen",
    "Luc\xA1"
    "a",
    "\x8Fsa",
    "Greta",
    "Johanna",
    "Louise",
    "Ebba",
};

// --- A generator with a fixed seed (splitmix64) ----------------------------

struct Rng {
  std::uint64_t state = kSeed;

  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(int percent) { return below(100) < percent; }
  template <typename T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(static_cast<int>(N))];
  }
};

// --- The family in memory ---------------------------------------------------

struct Member {
  Person record;
  int father = 0;
  int mother = 0;
  int origin_tree = -1;  // the tree the person descends in through a parent
  int birth_year = 0;    // the true year, also when none is recorded
  int death_year = 0;    // 0: living
  bool married = false;
  std::vector<int> children;  // in order of birth, of all marriages
};

struct Union {
  int husband = 0;
  int wife = 0;
  int year = 0;
  DatePair date;
  bool wife_first = false;
  int min_children = 0;  // the families that must go on have at least this many
};

struct Family {
  Rng rng;
  int max_persons = 0;
  int max_children = kMaxChildren;
  std::vector<Member> members{1};  // members[p] for person number p
  std::vector<Union> unions{1};    // unions[m] for marriage number m
  std::vector<int> progenitors;    // one per tree, in tree order
  bool cousins_married = false;

  int persons() const { return static_cast<int>(members.size()) - 1; }
  bool full() const { return persons() >= max_persons; }
};

std::string_view stored_text(const std::array<std::uint8_t, name_layout::kSurnameWidth>& field) {
  std::string_view s(reinterpret_cast<const char*>(field.data()), field.size());
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A date in `year` as a genealogist records it: mostly whole, sometimes the
// year alone or the month without the day.
DatePair recorded_date(Rng& rng, int year) {
  const int month = rng.between(1, 12);
  const int roll = rng.below(100);
  DatePair d{static_cast<std::int16_t>(year), 0};
  if (roll < 74) {
    d.month_day = static_cast<std::int16_t>(month * 100 + rng.between(1, 28));
  } else if (roll < 87) {
    d.month_day = 0;  // the year alone
  } else {
    d.month_day = static_cast<std::int16_t>(month * 100);  // a month without a day
  }
  return d;
}

// Date mark flags for one date: "?" doubtful, "!" proven, rarely both.
std::uint8_t marks(Rng& rng, std::uint8_t query, std::uint8_t bang) {
  const int roll = rng.below(100);
  if (roll < 7) return query;
  if (roll < 10) return bang;
  if (roll < 11) return static_cast<std::uint8_t>(query | bang);
  return 0;
}

// A new person, or 0 when the family is full.
int add_person(Family& f, std::uint8_t sex, std::string_view surname, int birth_year, int father,
               int mother, int origin_tree) {
  if (f.full()) return 0;
  Rng& rng = f.rng;
  Member m;
  m.father = father;
  m.mother = mother;
  m.origin_tree = origin_tree;
  m.birth_year = birth_year;
  m.record.sex = sex;
  files::set_text(m.record.surname, surname);
  std::string given(sex == 'F' ? rng.pick(kFemaleNames) : rng.pick(kMaleNames));
  if (rng.chance(25)) {
    const std::string_view second = sex == 'F' ? rng.pick(kFemaleNames) : rng.pick(kMaleNames);
    if (second != given) given += ' ' + std::string(second);
  }
  files::set_text(m.record.given_names, given);

  const int age = rng.chance(9) ? rng.between(0, 12) : rng.between(30, 93);
  if (birth_year + age <= kNowYear) m.death_year = birth_year + age;

  if (!rng.chance(4)) {  // a few persons have no dates at all
    m.record.birth = recorded_date(rng, birth_year);
    m.record.date_marks |= marks(rng, name_layout::kBirthQuery, name_layout::kBirthBang);
    if (m.death_year != 0 && !rng.chance(12)) {
      m.record.death = recorded_date(rng, m.death_year);
      m.record.date_marks |= marks(rng, name_layout::kDeathQuery, name_layout::kDeathBang);
    }
  }
  f.members.push_back(std::move(m));
  return f.persons();
}

bool alive_in(const Member& m, int year) {
  return m.death_year == 0 || m.death_year >= year;
}

// Marries `husband` and `wife` (either may be 0: not recorded) in `year`;
// each names this marriage as theirs.
int marry(Family& f, int husband, int wife, int year) {
  Union u;
  u.husband = husband;
  u.wife = wife;
  u.year = year;
  if (!f.rng.chance(8)) u.date = recorded_date(f.rng, year);
  u.wife_first = f.rng.chance(50);
  f.unions.push_back(u);
  const auto number = static_cast<std::int16_t>(f.unions.size() - 1);
  for (int p : {husband, wife}) {
    if (p == 0) continue;
    f.members[p].married = true;
    f.members[p].record.marriage_number = number;
  }
  if (wife != 0) f.members[wife].record.substitution_blocked = f.rng.chance(kBlockedWifePercent);
  return number;
}

// A spouse from outside the trees for `p`, of about the same age.
int outside_spouse(Family& f, int p) {
  const Member& m = f.members[p];
  const bool man = m.record.sex == 'M';
  const int year = m.birth_year + (man ? f.rng.between(-2, 8) : f.rng.between(-8, 2));
  return add_person(f, man ? 'F' : 'M', f.rng.pick(kOutsideSurnames), year, 0, 0, -1);
}

// The children of marriage `u`, born while both parents could have them.
std::vector<int> have_children(Family& f, int u) {
  const Union un = f.unions[u];
  std::vector<int> born;
  if (un.husband == 0 || un.wife == 0) return born;
  const int wanted = std::max(f.unions[u].min_children, f.rng.below(f.max_children + 1));
  int year = un.year + f.rng.between(1, 2);
  for (int k = 0; k < wanted; ++k) {
    const Member& father = f.members[un.husband];
    const Member& mother = f.members[un.wife];
    if (year > kNowYear || year - mother.birth_year > 44) break;
    if (!alive_in(mother, year) || !alive_in(father, year - 1)) break;
    const int tree = father.origin_tree >= 0 ? father.origin_tree : mother.origin_tree;
    const std::string surname(stored_text(father.record.surname));
    const int child =
        add_person(f, f.rng.chance(50) ? 'M' : 'F', surname, year, un.husband, un.wife, tree);
    if (child == 0) break;
    f.members[un.husband].children.push_back(child);
    f.members[un.wife].children.push_back(child);
    born.push_back(child);
    year += f.rng.between(1, 3);
  }
  return born;
}

bool adult(const Member& m) {
  return m.death_year == 0 || m.death_year - m.birth_year >= 18;
}

// Finds husbands and wives for the grown-up members of one generation; the
// new marriages are added to `couples`.
void marry_generation(Family& f, const std::vector<int>& generation, int level, bool cousins,
                      std::vector<int>* couples) {
  std::vector<int> men, women;
  for (int p : generation) {
    const Member& m = f.members[p];
    if (!adult(m) || m.married) continue;
    (m.record.sex == 'M' ? men : women).push_back(p);
  }
  auto free_woman = [&](auto&& fits) -> int {
    for (int w : women) {
      if (!f.members[w].married && fits(f.members[w])) return w;
    }
    return 0;
  };
  auto wedding_year = [&](int man, int woman) {
    return std::max(f.members[man].birth_year + f.rng.between(22, 32),
                    f.members[woman].birth_year + f.rng.between(18, 28));
  };

  if (cousins && level == kCousinLevel && !f.cousins_married) {
    for (int man : men) {
      const Member& m = f.members[man];
      const int w = free_woman([&](const Member& c) {
        return c.origin_tree == m.origin_tree && c.father != m.father && c.mother != m.mother &&
               c.father != 0 && m.father != 0;
      });
      if (w != 0) {
        const int year = wedding_year(man, w);
        for (int p : {man, w}) {
          Member& c = f.members[p];
          if (c.death_year != 0 && c.death_year < year + 25) c.death_year = year + 25;
        }
        const int u = marry(f, man, w, year);
        f.unions[u].min_children = 2;
        couples->push_back(u);
        f.cousins_married = true;
        break;
      }
    }
  }
  for (int man : men) {
    if (f.members[man].married || !f.rng.chance(kCrossTreePercent)) continue;
    const Member& m = f.members[man];
    const int w = free_woman([&](const Member& c) {
      return c.origin_tree != m.origin_tree && std::abs(c.birth_year - m.birth_year) <= 8;
    });
    if (w != 0) couples->push_back(marry(f, man, w, wedding_year(man, w)));
  }
  for (int p : generation) {
    if (f.members[p].married || !adult(f.members[p]) || !f.rng.chance(kMarryOutsidePercent)) {
      continue;
    }
    const int spouse = outside_spouse(f, p);
    if (spouse == 0) return;
    const bool man = f.members[p].record.sex == 'M';
    const int husband = man ? p : spouse;
    const int wife = man ? spouse : p;
    couples->push_back(marry(f, husband, wife, wedding_year(husband, wife)));
  }
}

// One batch of trees grown generation by generation, so that members of
// different trees of the batch can marry each other.
void grow_batch(Family& f, int first_tree, int trees, int levels, bool cousins) {
  std::vector<int> couples;
  for (int t = first_tree; t < first_tree + trees && !f.full(); ++t) {
    const std::string_view surname = kTreeSurnames[t % std::size(kTreeSurnames)];
    const int round = t / static_cast<int>(std::size(kTreeSurnames));
    const int year = kFirstProgenitorYear + round * 3 + f.rng.below(30);
    const int progenitor = add_person(f, 'M', surname, year, 0, 0, t);
    if (progenitor == 0) break;
    Member& p = f.members[progenitor];
    if (p.death_year != 0 && p.death_year - p.birth_year < 50) p.death_year = p.birth_year + 61;
    f.progenitors.push_back(progenitor);
    const int wife = outside_spouse(f, progenitor);
    if (wife == 0) break;
    Member& w = f.members[wife];
    if (w.death_year != 0 && w.death_year - w.birth_year < 50) w.death_year = w.birth_year + 58;
    const int u = marry(f, progenitor, wife, year + f.rng.between(22, 28));
    f.unions[u].min_children = 3;
    couples.push_back(u);
  }
  for (int level = 1; level < levels && !f.full(); ++level) {
    std::vector<int> generation;
    for (std::size_t i = 0; i < couples.size(); ++i) {
      const int u = couples[i];
      for (int child : have_children(f, u)) generation.push_back(child);
      // A widower whose wife died young marries again; the children of both
      // marriages are his.
      const Union un = f.unions[u];
      if (un.husband == 0 || un.wife == 0) continue;
      const Member& wife = f.members[un.wife];
      const Member& husband = f.members[un.husband];
      if (wife.death_year != 0 && wife.death_year - wife.birth_year < 42 &&
          alive_in(husband, wife.death_year + 3) && husband.origin_tree >= 0 &&
          f.rng.chance(kRemarryPercent)) {
        const int second = add_person(f, 'F', f.rng.pick(kOutsideSurnames),
                                      wife.birth_year + f.rng.between(2, 10), 0, 0, -1);
        if (second == 0) break;
        const int u2 = marry(f, un.husband, second, f.members[un.wife].death_year + 1);
        for (int child : have_children(f, u2)) generation.push_back(child);
      }
    }
    couples.clear();
    marry_generation(f, generation, level, cousins, &couples);
  }
}

// A few persons who belong to no family of the trees: a widow whose husband
// is not recorded, and a traveller with no dates at all.
void add_strangers(Family& f) {
  const int widow = add_person(f, 'F',
                               "Nu\xA4"
                               "ez",
                               1821, 0, 0, -1);
  if (widow != 0) marry(f, 0, widow, 1844);
  const int traveller = add_person(f, 'M', "Vandermeulen-Desmets", 1790, 0, 0, -1);
  if (traveller != 0) {
    Person& r = f.members[traveller].record;
    r.birth = {};
    r.death = {};
    r.date_marks = 0;
  }
  add_person(f, 'F', "\x8Fkesson", 1902, 0, 0, -1);
}

// --- The RELATIVE file's trees -----------------------------------------------

struct TreeEntry {
  int person = 0;
  int parent = -1;       // index in the level above
  bool followed = true;  // this entry lists the person's children
  int first_child = -1;  // index in the level below
};

using Levels = std::vector<std::vector<TreeEntry>>;

// The levels of the tree of `progenitor`: each level lists the children of
// the level above, parent by parent. A person met again in the same tree is
// listed again, but his or her children only under the first entry.
Levels tree_levels(const Family& f, int progenitor) {
  Levels levels(1);
  levels[0].push_back(TreeEntry{progenitor, -1, true, -1});
  std::vector<bool> followed(f.members.size(), false);
  for (std::size_t j = 0; !levels[j].empty(); ++j) {
    std::vector<TreeEntry> next;
    for (std::size_t i = 0; i < levels[j].size(); ++i) {
      TreeEntry& e = levels[j][i];
      if (followed[e.person]) {
        e.followed = false;
        continue;
      }
      followed[e.person] = true;
      const auto& children = f.members[e.person].children;
      if (children.empty()) continue;
      e.first_child = static_cast<int>(next.size());
      for (int c : children) next.push_back(TreeEntry{c, static_cast<int>(i), true, -1});
    }
    levels.push_back(std::move(next));
  }
  levels.pop_back();  // the empty level that ended the walk
  return levels;
}

int tree_records(const Levels& levels) {
  int n = 0;
  for (const auto& level : levels) n += 1 + static_cast<int>(level.size());
  return n;
}

using Record12 = std::array<std::uint8_t, relative_layout::kRecordLength>;

// Appends the block headers and entries of one tree from record `first` on.
void lay_out_tree(const Family& f, const Levels& levels, std::vector<Record12>* records) {
  std::vector<int> header(levels.size());  // record number of each level's block header
  int r = static_cast<int>(records->size()) + 1;
  for (std::size_t j = 0; j < levels.size(); ++j) {
    header[j] = r;
    r += 1 + static_cast<int>(levels[j].size());
  }
  auto entry_record = [&](std::size_t j, int i) { return header[j] + 1 + i; };
  // The record of each person's followed entry, for the negative links.
  std::vector<int> followed_at(f.members.size(), 0);
  for (std::size_t j = 0; j < levels.size(); ++j) {
    for (std::size_t i = 0; i < levels[j].size(); ++i) {
      if (levels[j][i].followed)
        followed_at[levels[j][i].person] = entry_record(j, static_cast<int>(i));
    }
  }
  for (std::size_t j = 0; j < levels.size(); ++j) {
    Record12 h{};
    const bool last = j + 1 == levels.size();
    encode_block_header(static_cast<std::int16_t>(last ? 0 : header[j + 1]),
                        static_cast<std::int16_t>(levels[j].size()), h.data());
    records->push_back(h);
    for (std::size_t i = 0; i < levels[j].size(); ++i) {
      const TreeEntry& e = levels[j][i];
      const int parent = j == 0 ? 0 : entry_record(j - 1, e.parent);
      const auto children = static_cast<int>(f.members[e.person].children.size());
      int first_child = 0;
      if (!e.followed) {
        first_child = -followed_at[e.person];
      } else if (e.first_child >= 0) {
        first_child = entry_record(j + 1, e.first_child);
      }
      Record12 rec{};
      encode_relative_entry(static_cast<std::int16_t>(parent), static_cast<std::int16_t>(e.person),
                            static_cast<std::int16_t>(first_child),
                            static_cast<std::uint8_t>(std::min(children, 255)), rec.data());
      records->push_back(rec);
    }
  }
}

// --- Writing ----------------------------------------------------------------

platform::Status write_file(platform::FileSystem& fs, const std::string& name, int length,
                            const std::vector<std::uint8_t>& bytes) {
  fs.remove(name);  // a missing file is no error
  platform::Status status;
  auto file = fs.open(name, length, platform::Access::kReadWrite, &status);
  if (!file) return status;
  return file->write_records(1, bytes.data(), static_cast<long>(bytes.size()) / length);
}

}  // namespace

platform::Status write_family_files(platform::FileSystem& fs, const SampleNames& names,
                                    const std::vector<std::uint8_t>& name,
                                    const std::vector<std::uint8_t>& misc,
                                    const std::vector<std::uint8_t>& relative) {
  platform::Status s = write_file(fs, names.name, name_layout::kRecordLength, name);
  if (s.ok()) s = write_file(fs, names.misc, misc_layout::kRecordLength, misc);
  if (s.ok()) s = write_file(fs, names.relative, relative_layout::kRecordLength, relative);
  return s;
}

SampleNames sample_names(std::string_view directory) {
  std::string prefix(directory);
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  return SampleNames{prefix + std::string(kSampleNameFile), prefix + std::string(kSampleMiscFile),
                     prefix + std::string(kSampleRelativeFile)};
}

std::vector<std::string> existing_sample_files(platform::FileSystem& fs, const SampleNames& names) {
  std::vector<std::string> found;
  for (const std::string* name : {&names.name, &names.misc, &names.relative}) {
    if (fs.exists(*name)) found.push_back(*name);
  }
  return found;
}

platform::Status write_sample_family(platform::FileSystem& fs, const SampleNames& names,
                                     int persons, SampleSummary* summary) {
  if (persons != kSamplePersons && (persons < 1 || persons > kLargeSamplePersons)) {
    return platform::Status::Damaged("a sample family holds 1 to 32767 persons");
  }
  Family f;
  if (persons == kSamplePersons) {
    f.max_persons = kStandardMaxPersons;
    grow_batch(f, 0, kStandardTrees, kStandardLevels, /*cousins=*/true);
    add_strangers(f);
  } else {
    f.max_persons = persons;
    f.max_children = kLargeMaxChildren;
    for (int tree = 0; !f.full(); tree += kLargeTreesPerBatch) {
      grow_batch(f, tree, kLargeTreesPerBatch, kLargeLevels, /*cousins=*/tree == 0);
    }
  }
  const bool large = persons != kSamplePersons;
  const FileStamp stamp = sample_stamp(persons);
  for (int p = 1; p <= f.persons(); ++p) {
    f.members[p].record.id = static_cast<std::int16_t>(large ? p : kIdBase + p);
  }

  // The trees, as many as record numbers can reach.
  std::vector<Levels> trees;
  int records = 2;
  for (int progenitor : f.progenitors) {
    Levels levels = tree_levels(f, progenitor);
    const int needed = 1 + tree_records(levels);  // its root record and its levels
    if (records + needed > 32767) break;
    records += needed;
    trees.push_back(std::move(levels));
  }

  // NAME and MISC files.
  std::vector<files::Person> persons_held;
  persons_held.reserve(static_cast<std::size_t>(f.persons()));
  for (int p = 1; p <= f.persons(); ++p) persons_held.push_back(f.members[p].record);
  const std::vector<std::uint8_t> name_bytes = name_file_bytes(stamp, kUpdate, persons_held);
  const int marriages = static_cast<int>(f.unions.size()) - 1;
  std::vector<Marriage> marriage_records;
  marriage_records.reserve(static_cast<std::size_t>(marriages));
  for (int m = 1; m <= marriages; ++m) {
    const Union& u = f.unions[m];
    Marriage rec;
    rec.spouse = static_cast<std::int16_t>(u.wife_first ? u.wife : u.husband);
    rec.other_spouse = static_cast<std::int16_t>(u.wife_first ? u.husband : u.wife);
    rec.date = u.date;
    marriage_records.push_back(rec);
  }
  const std::vector<std::uint8_t> misc_bytes = misc_file_bytes(stamp, kUpdate, marriage_records);

  // RELATIVE file: two header records, the root records, then the trees.
  const int tree_count = static_cast<int>(trees.size());
  std::vector<Record12> rel(2 + tree_count);
  RelativeHeader rh;
  rh.type = relative_layout::kTypeLetter;
  rh.marker = relative_layout::kMarkerValue;
  rh.stamp = stamp;
  rh.last_tree = static_cast<std::int16_t>(tree_count - 1);
  std::vector<int> in_trees(f.members.size(), 0);
  for (int t = 0; t < tree_count; ++t) {
    rh.deepest_level =
        std::max<std::int16_t>(rh.deepest_level, static_cast<std::int16_t>(trees[t].size() - 1));
    encode_root(static_cast<std::int16_t>(rel.size() + 1), rel[2 + t].data());
    lay_out_tree(f, trees[t], &rel);
    std::vector<bool> seen(f.members.size(), false);
    for (const auto& level : trees[t]) {
      for (const TreeEntry& e : level) {
        if (!seen[e.person]) ++in_trees[e.person];
        seen[e.person] = true;
      }
    }
  }
  encode_relative_header(rh, rel[0].data(), rel[1].data());
  std::vector<std::uint8_t> rel_bytes;
  rel_bytes.reserve(rel.size() * relative_layout::kRecordLength);
  for (const Record12& r : rel) rel_bytes.insert(rel_bytes.end(), r.begin(), r.end());

  platform::Status s = write_family_files(fs, names, name_bytes, misc_bytes, rel_bytes);
  if (!s.ok()) return s;

  if (summary) {
    *summary = SampleSummary{};
    summary->persons = f.persons();
    summary->marriages = marriages;
    summary->trees = tree_count;
    summary->deepest_level = rh.deepest_level;
    summary->relative_records = static_cast<int>(rel.size());
    for (int p = 1; p <= f.persons(); ++p) {
      if (in_trees[p] > 1) ++summary->persons_in_two_trees;
      if (in_trees[p] == 0) ++summary->persons_in_no_tree;
    }
    summary->stamp = stamp;
    summary->update = kUpdate;
  }
  return platform::Status::Ok();
}

}  // namespace sample
