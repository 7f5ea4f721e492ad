/*
 * Checks the sample family by writing it into in-memory file systems and examining the result. The
 * central test reads the standard set back through the ordinary open and read functions, tallies
 * the special cases met on the way, and asks only that each tally is large enough, so the data may
 * change without breaking it. The other tests compare raw bytes, file names and sizes, the size
 * limits, and the file stamps that tie MISC and RELATIVE to their NAME file. Each test has file
 * systems of its own, so they can run in any order.
 */
#include "sample/sample_family.h"

#include <gtest/gtest.h>

#include <map>

#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/relative_file.h"
#include "files/test_fixtures.h"

namespace sample {
namespace {

using namespace files;  // the record layouts the sample family deals in

const SampleNames kNames = sample_names("");

TEST(SampleFamily, IsTheSameEveryTime) {
  platform::MemoryFileSystem a, b;
  ASSERT_TRUE(write_sample_family(a, kNames, kSamplePersons, nullptr).ok());
  ASSERT_TRUE(write_sample_family(b, kNames, kSamplePersons, nullptr).ok());
  for (const std::string& name : {kNames.name, kNames.misc, kNames.relative}) {
    // Two empty results would also compare equal, so the content is checked first.
    EXPECT_FALSE(a.get(name).empty());
    EXPECT_EQ(a.get(name), b.get(name)) << name;
  }
}

TEST(SampleFamily, NamesTheFilesInADirectory) {
  const SampleNames n = sample_names("demo");
  EXPECT_EQ(n.name, "demo/NAME.DAT");
  EXPECT_EQ(n.misc, "demo/MISC.DAT");
  EXPECT_EQ(n.relative, "demo/RELATIVE.DAT");
  // A slash already at the end of the directory is not doubled.
  EXPECT_EQ(sample_names("demo/").name, "demo/NAME.DAT");
}

TEST(SampleFamily, FindsTheFilesThatAreThereAlready) {
  platform::MemoryFileSystem fs;
  const SampleNames names = sample_names("fam");
  EXPECT_TRUE(existing_sample_files(fs, names).empty());
  fs.put("fam/relative.dat", {1});  // found as the program finds it
  // An empty file still counts as there. It is put after the RELATIVE file, so the expected order
  // below cannot come from the order of creation.
  fs.put("fam/NAME.DAT", {});
  EXPECT_EQ(existing_sample_files(fs, names),
            (std::vector<std::string>{"fam/NAME.DAT", "fam/RELATIVE.DAT"}));
}

TEST(SampleFamily, ReplacesLongerFiles) {
  platform::MemoryFileSystem fs;
  // The standard set has at most 900 persons, so its NAME file is at most 901 * 100 = 90100 bytes.
  // Any old bytes left behind the new ones would show in the size.
  fs.put(kNames.name, std::vector<std::uint8_t>(200000, 0xEE));
  SampleSummary s;
  ASSERT_TRUE(write_sample_family(fs, kNames, kSamplePersons, &s).ok());
  // One 100-byte header record comes before the person records.
  EXPECT_EQ(fs.get(kNames.name).size(), 100u * (s.persons + 1));
}

// What the standard set promises, read back through the program's own opens.
TEST(SampleFamily, HoldsWhatTheProgramNeedsToShow) {
  platform::MemoryFileSystem fs;
  SampleSummary s;
  ASSERT_TRUE(write_sample_family(fs, kNames, kSamplePersons, &s).ok());
  EXPECT_GE(s.persons, 300);
  EXPECT_LE(s.persons, 900);
  EXPECT_GE(s.trees, 3);
  EXPECT_GE(s.deepest_level, 4);  // five or more generations
  EXPECT_GT(s.persons_in_two_trees, 0);
  EXPECT_GT(s.persons_in_no_tree, 0);

  NameFile name = open_name_file(fs, kNames.name);
  ASSERT_TRUE(name.status.ok());
  EXPECT_EQ(name.header.record_count, s.persons);
  EXPECT_EQ(name.header.stamp, s.stamp);
  // The stamp comes from the NAME header as read back, so these opens also prove that the three
  // files match.
  MiscFile misc = open_misc_file(fs, kNames.misc, name.header.stamp);
  ASSERT_TRUE(misc.status.ok());
  EXPECT_EQ(misc.header.record_count, s.marriages);
  RelativeFile rel = open_relative_file(fs, kNames.relative, name.header.stamp);
  ASSERT_TRUE(rel.status.ok());
  EXPECT_EQ(rel.header.deepest_level, s.deepest_level);
  // Trees are numbered from 0, so five trees give a last tree of 4.
  EXPECT_EQ(rel.header.last_tree, s.trees - 1);

  int blocked_wives = 0, free_wives = 0, year_alone = 0, month_no_day = 0, no_dates = 0;
  int query = 0, bang = 0, accented = 0, women = 0, men = 0;
  std::map<std::string, int> surnames;
  for (int p = 1; p <= s.persons; ++p) {
    Person person;
    ASSERT_TRUE(read_person(name, p, &person).ok());
    if (person.sex == 'F') ++women;
    if (person.sex == 'M') ++men;
    if (person.sex == 'F' && person.marriage_number > 0) {
      // Both arms are int variables, so the increment lands on the chosen counter. Unmarried women
      // count in neither.
      ++(person.substitution_blocked ? blocked_wives : free_wives);
    }
    for (DatePair d : {person.birth, person.death}) {
      if (d.year != 0 && d.month_day == 0) ++year_alone;
      // The remainder by 100 is the day: 500 is a month without a day, 512 is not. A plain 0 has
      // no month either and is left to the line above.
      if (d.month_day > 0 && d.month_day % 100 == 0) ++month_no_day;
    }
    if (!person.birth.recorded() && !person.death.recorded()) ++no_dates;
    if (birth_mark(person) == '?' || death_mark(person) == '?') ++query;
    if (birth_mark(person) == '!' || death_mark(person) == '!') ++bang;
    // Counts letters, not persons: each byte from 0x80 up lies outside ASCII and adds one.
    for (std::uint8_t c : person.surname) accented += c >= 0x80;
    ++surnames[std::string(person.surname_text())];
    if (person.marriage_number > 0) {
      Marriage m;
      ASSERT_TRUE(read_marriage(misc, person.marriage_number, &m).ok()) << p;
      // The link must hold in both directions: the marriage a person points to has to name that
      // person, in either place.
      EXPECT_TRUE(m.spouse == p || m.other_spouse == p) << p;
    }
  }
  EXPECT_GT(blocked_wives, 0);
  EXPECT_GT(free_wives, 0);
  EXPECT_GT(year_alone, 0);
  EXPECT_GT(month_no_day, 0);
  EXPECT_GT(no_dates, 0);
  EXPECT_GT(query, 0);
  EXPECT_GT(bang, 0);
  EXPECT_GT(accented, 0);
  EXPECT_GT(women, 0);
  EXPECT_GT(men, 0);
  int shared = 0;
  // Counts the surnames borne by more than one person, not the persons who bear them.
  for (const auto& [surname, count] : surnames) shared += count > 1;
  EXPECT_GT(shared, 5);
  EXPECT_TRUE(surnames.count("Vandermeulen-Desmets") > 0);  // fills all 20 characters

  // Marriages name their spouses either way round, and one has no husband.
  int wife_first = 0, husband_first = 0, one_spouse = 0;
  for (int m = 1; m <= s.marriages; ++m) {
    Marriage marriage;
    ASSERT_TRUE(read_marriage(misc, m, &marriage).ok());
    // Person numbers start at 1, so 0 means no spouse. Skipping here keeps 0 from being read as a
    // person below.
    if (marriage.spouse == 0 || marriage.other_spouse == 0) {
      ++one_spouse;
      continue;
    }
    Person first;
    ASSERT_TRUE(read_person(name, marriage.spouse, &first).ok());
    ++(first.sex == 'F' ? wife_first : husband_first);
  }
  EXPECT_GT(wife_first, 0);
  EXPECT_GT(husband_first, 0);
  EXPECT_GT(one_spouse, 0);

  // The cousins' children: entries whose children are not followed.
  int unfollowed = 0;
  // Relative records are 12 bytes long and numbered from 1, so this count is also the number of
  // the last one.
  const long records = rel.file->size() / 12;
  // The last tree is s.trees - 1, so the scan starts where the root record of one further tree
  // would be.
  for (long r = RelativeHeader::root_record(s.trees); r <= records; ++r) {
    RelativeRecord rec;
    ASSERT_TRUE(read_relative_record(rel, r, &rec).ok());
    unfollowed += rec.first_child < 0;
  }
  EXPECT_GT(unfollowed, 0);
  // Checked after all the reading, so it also shows that opening the files wrote no others.
  EXPECT_TRUE(fs.written().size() == 3u);
}

TEST(SampleFamily, LargeSetHoldsTheMostPersonsTheFormatAllows) {
  platform::MemoryFileSystem fs;
  SampleSummary s;
  ASSERT_TRUE(write_sample_family(fs, kNames, kLargeSamplePersons, &s).ok());
  EXPECT_EQ(s.persons, 32767);
  // Not implied by the number of persons, since someone found in two trees takes more than one
  // relative record.
  EXPECT_LE(s.relative_records, 32767);
  EXPECT_LE(s.marriages, 32767);
  EXPECT_GE(s.trees, 10);
  NameFile name = open_name_file(fs, kNames.name);
  ASSERT_TRUE(name.status.ok());
  EXPECT_EQ(name.header.record_count, 32767);
  EXPECT_TRUE(open_misc_file(fs, kNames.misc, name.header.stamp).status.ok());
  EXPECT_TRUE(open_relative_file(fs, kNames.relative, name.header.stamp).status.ok());
}

TEST(SampleFamily, SetsOfOtherSizesDoNotPassForOneFamily) {
  // The files of the standard set, the large set and a set of 500 persons,
  // mixed: each MISC and RELATIVE file belongs to its own NAME file only.
  const std::vector<int> sizes = {kSamplePersons, kLargeSamplePersons, 500};
  // The sets share the same file names, so in a single file system each would replace the one
  // before.
  std::vector<platform::MemoryFileSystem> sets(sizes.size());
  std::vector<FileStamp> stamps;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    SampleSummary s;
    ASSERT_TRUE(write_sample_family(sets[i], kNames, sizes[i], &s).ok());
    stamps.push_back(s.stamp);
  }
  files::testing::Env env;
  for (std::size_t n = 0; n < sizes.size(); ++n) {
    const NameFile name = open_name_file(sets[n], kNames.name);
    ASSERT_TRUE(name.status.ok());
    EXPECT_EQ(name.header.stamp, stamps[n]);
    for (std::size_t o = 0; o < sizes.size(); ++o) {
      // Of the nine pairings, only the three with n == o may open; the other six must fail as
      // unmatched, not for some other reason.
      const OpenFailure expected = n == o ? OpenFailure::kNone : OpenFailure::kUnmatched;
      EXPECT_EQ(open_misc_file(sets[o], kNames.misc, name.header.stamp).failure, expected)
          << n << " " << o;
      EXPECT_EQ(open_relative_file(sets[o], kNames.relative, name.header.stamp).failure, expected)
          << n << " " << o;
    }
  }
}

TEST(SampleFamily, RefusesASizeTheFormatCannotHold) {
  platform::MemoryFileSystem fs;
  // 32768 is the first size past the limit. Zero is not tried here because it asks for the
  // standard set.
  EXPECT_FALSE(write_sample_family(fs, kNames, 32768, nullptr).ok());
  EXPECT_FALSE(write_sample_family(fs, kNames, -1, nullptr).ok());
  // A refused size must leave no partial set, so the check has to come before the first write.
  EXPECT_TRUE(fs.written().empty());
}

}  // namespace
}  // namespace sample
