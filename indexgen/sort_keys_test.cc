// Sequence keys built for persons chosen by hand: one case per rule of the
// key table, the substitution and the marriage segment.
#include "indexgen/sort_keys.h"

#include <gtest/gtest.h>

#include "files/test_fixtures.h"

namespace indexgen {
namespace {

using files::testing::Bytes;
using files::testing::put16;

// Persons: 1 a woman married (marriage 1) to 2, 3 a woman whose marriage
// record names her in the other spouse field, 4 a man, 5 a woman with the
// block bit, 6 a woman whose marriage names spouse 0, 7 a woman whose
// spouse number lies beyond the file, 8 a woman whose marriage number lies
// beyond the MISC file.
struct Files {
  Files() {
    Bytes name = files::testing::name_file(8, 1998, 314);
    auto person = [&](int p, const char* surname, char sex, int marriage) {
      const std::size_t at = 100 * static_cast<std::size_t>(p);
      for (int i = 0; i < 20; ++i) name[at + 50 + i] = ' ';
      for (int i = 0; i < 30; ++i) name[at + 70 + i] = ' ';
      for (int i = 0; surname[i]; ++i) name[at + 50 + i] = static_cast<std::uint8_t>(surname[i]);
      name[at + 70] = 'G';
      name[at + 37] = static_cast<std::uint8_t>(sex);
      put16(name, at + 15, marriage);
      put16(name, at + 1, 0x0100 + p);
    };
    person(1, "Abel", 'F', 1);
    person(2, "Zorn", 'M', 1);
    person(3, "Cole", 'F', 2);
    person(4, "Dunn", 'M', 2);
    person(5, "Ekk", 'F', 3);
    name[500 + 34] = 128;
    person(6, "Fry", 'F', 4);
    person(7, "Gale", 'F', 5);
    person(8, "Hale", 'F', 40);
    put16(name, 100 + 38, 1950);  // person 1 born 1950-03-04
    put16(name, 100 + 40, 304);
    Bytes misc = files::testing::misc_file(5, 1997, 1102);
    auto marriage = [&](int m, int spouse, int other, int year, int md) {
      const std::size_t at = 50 * static_cast<std::size_t>(m);
      put16(misc, at + 4, spouse);
      put16(misc, at + 22, other);
      put16(misc, at + 12, year);
      put16(misc, at + 14, md);
    };
    marriage(1, 1, 2, 1950, 303);
    marriage(2, 4, 3, 1901, 605);
    marriage(3, 5, 4, 0, 0);
    marriage(4, 6, 0, 1900, 0);
    marriage(5, 7, 99, 0, 1);
    fs.put("NAME.DAT", name);
    fs.put("MISC.DAT", misc);
    // Read record by record, so that a test can make the reads fail later.
    fs.fail_block_reads();
    name_file = files::open_name_file(fs, "NAME.DAT");
    misc_file = files::open_misc_file(fs, "MISC.DAT", name_file.header.stamp);
  }
  Bytes key(std::initializer_list<std::uint16_t> entries, int p, bool substitution) {
    base::KeyList list;
    for (std::uint16_t e : entries) list.entries[list.count++] = e;
    files::Person person;
    EXPECT_TRUE(files::read_person(name_file, p, &person).ok());
    Bytes k(static_cast<std::size_t>(key_size(list)), 0x55);
    build_sequence_key(list, KeySources{name_file, &misc_file, substitution, "NAME.DAT"}, p, person,
                       k.data());
    return k;
  }
  platform::MemoryFileSystem fs;
  files::NameFile name_file;
  files::MiscFile misc_file;
};

Bytes text(std::string_view t, std::size_t length, std::uint8_t fill = ' ') {
  Bytes b(t.begin(), t.end());
  b.resize(length, fill);
  return b;
}

TEST(SortKeys, KeySizeIsTheSumOfTheLengths) {
  EXPECT_EQ(key_size(base::build_key_list(base::default_settings())), 31);
}

TEST(SortKeys, EachFieldsSegment) {
  Files f;
  struct Case {
    std::uint16_t entry;
    int person;
    Bytes expected;
  };
  const std::vector<Case> cases = {
      {0x0104, 1, text("Abel", 4)},
      {0x0119, 1,
       [] {  // 25: 20 stored bytes, then 0x00
         Bytes b = text("Abel", 20);
         b.resize(25, 0);
         return b;
       }()},
      {0x0100, 1, {}},
      {0x0203, 1, text("G", 3)},
      {0x0304, 1, {0x07, 0x9E, 0x01, 0x30}},  // 1950, 304
      {0x0404, 1, {0x01, 0x30, 0x07, 0x9E}},
      {0x0504, 1, {0x01, 0x2F, 0x07, 0x9E}},  // married 1950-03-03: month-day first
      {0x0504, 3, {0x02, 0x5D, 0x07, 0x6D}},  // 1901-06-05
      {0x0504, 5, {0xFF, 0xFF, 0xFF, 0xFF}},  // a marriage without a date
      {0x0504, 6, {0x00, 0x00, 0x07, 0x6C}},  // a year alone is a date
      {0x0504, 8, {0xFF, 0xFF, 0xFF, 0xFF}},  // a marriage the MISC file lacks
      {0x0504, 4, {0x02, 0x5D, 0x07, 0x6D}},
      {0x0584, 5, {0x00, 0x00, 0x00, 0x00}},  // descending: no marriage first
      {0x0604, 1, {0, 0, 0, 0}},
      {0x0701, 4, {'M'}},
      {0x0802, 3, {0x01, 0x03}},
      {0x0882, 3, {0xFE, 0xFC}},
      {0x0199, 1,
       [] {  // L1 = 25 descending: the last 5 bytes 0xFF
         Bytes b = text("Abel", 20);
         b.resize(25, 0);
         for (auto& c : b) c ^= 0xFF;
         return b;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(f.key({c.entry}, c.person, false), c.expected);
  }
}

TEST(SortKeys, HusbandsSurnameSubstitution) {
  Files f;
  struct Case {
    int person;
    const char* surname;
  };
  const std::vector<Case> cases = {
      {1, "Zorn"},  // she is the first spouse: the other one's surname
      {3, "Dunn"},  // she is the other spouse: the first one's surname
      {4, "Dunn"},  // a man keeps his own
      {5, "Ekk"},   // the block bit
      {6, "Fry"},   // spouse 0
      {7, "Gale"},  // spouse beyond the NAME file
      {8, "Hale"},  // marriage beyond the MISC file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.person);
    const Bytes k = f.key({0x0104, 0x0203, 0x0802}, c.person, true);
    EXPECT_EQ(Bytes(k.begin(), k.begin() + 4), text(c.surname, 4));
    EXPECT_EQ(k[4], 'G');  // the rest is her own
    EXPECT_EQ(k[8], c.person);
  }
  EXPECT_EQ(f.key({0x0104}, 1, false), text("Abel", 4));
}

// A record that the key needs and cannot have (a read that fails, or a
// marriage within the MISC count that the file does not hold) is a failure
// that names its file, not a person without a marriage.
TEST(SortKeys, ARecordTheKeyNeedsAndCannotReadNamesItsFile) {
  struct Case {
    const char* what;
    void (*damage)(Files& f);
    int person;
    std::uint16_t entry;
    bool substitution;
    const char* file;
  };
  const Case cases[] = {
      {"MISC read fails, marriage key", [](Files& f) { f.fs.fail_reads("MISC.DAT"); }, 1, 0x0504,
       false, "MISC.DAT"},
      {"MISC read fails, substitution", [](Files& f) { f.fs.fail_reads("MISC.DAT"); }, 1, 0x0104,
       true, "MISC.DAT"},
      // Person 8's marriage 40, within a count of 40 but not in the file.
      {"marriage within the count missing", [](Files& f) { f.misc_file.header.record_count = 40; },
       8, 0x0504, false, "MISC.DAT"},
      // Person 1's husband, person 2, within the count but not in the file.
      {"husband's record missing",
       [](Files& f) {
         f.fs.put("NAME.DAT", files::testing::name_file(8, 1998, 314, /*persons=*/1));
         f.name_file = files::open_name_file(f.fs, "NAME.DAT");
       },
       1, 0x0104, true, "NAME.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Files f;
    files::Person person;
    const int p = c.person;
    ASSERT_TRUE(files::read_person(f.name_file, p, &person).ok());
    c.damage(f);
    base::KeyList list;
    list.entries[list.count++] = c.entry;
    Bytes k(4, 0);
    std::string_view failed;
    const KeySources sources{f.name_file, &f.misc_file, c.substitution, "NAME.DAT", "MISC.DAT"};
    EXPECT_FALSE(build_sequence_key(list, sources, p, person, k.data(), &failed).ok());
    EXPECT_EQ(failed, c.file);
  }
}

// A text order replaces the text segments only, is given the bytes the
// segment would hold (the husband's surname under the substitution), and a
// descending field is complemented after it.
TEST(SortKeys, ATextOrderMakesTheTextSegments) {
  struct Complement final : TextOrder {
    void image(int field, std::string_view t, std::uint8_t* out) const override {
      seen.push_back(std::to_string(field) + ":" + std::string(t));
      for (std::size_t i = 0; i < t.size(); ++i) {
        out[i] = static_cast<std::uint8_t>(0xFF ^ static_cast<std::uint8_t>(t[i]));
      }
    }
    mutable std::vector<std::string> seen;
  };
  Files f;
  Complement order;
  base::KeyList list;
  // Surname 4 descending, given names 2, sex.
  for (const std::uint16_t e : {0x0184, 0x0202, 0x0701}) list.entries[list.count++] = e;
  files::Person person;
  ASSERT_TRUE(files::read_person(f.name_file, 1, &person).ok());
  Bytes k(7, 0x55);
  const KeySources sources{f.name_file, &f.misc_file, true, "NAME.DAT", "MISC.DAT", &order};
  ASSERT_TRUE(build_sequence_key(list, sources, 1, person, k.data()).ok());
  EXPECT_EQ(order.seen, (std::vector<std::string>{"1:Zorn", "2:G "}));
  Bytes expected = text("Zorn", 4);  // complemented twice
  for (const std::uint8_t b : text("G ", 2)) {
    expected.push_back(static_cast<std::uint8_t>(0xFF ^ b));
  }
  expected.push_back('F');
  EXPECT_EQ(k, expected);
}

}  // namespace
}  // namespace indexgen
