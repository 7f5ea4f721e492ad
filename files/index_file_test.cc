/*
 * Checks the INDEX file's writer and reader against exact bytes, using a file system held in
 * memory. The writing tests build a header with the helpers below, call write_index_file and look
 * at the stored bytes. The reading tests mostly start from bytes made by testing::index_file,
 * which takes the length byte as a raw number and so can also make headers that the writer would
 * not. The last test joins both sides. Each test sets up its own file system, so nothing carries
 * over from one to the next.
 */
#include "files/index_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/fixed_clock.h"
#include "files/test_fixtures.h"

namespace files {
namespace {

using testing::Bytes;
using testing::get16;
using testing::put16;

// The trailing blanks are deliberate input: the tests pass this padded name and then find the file
// as "INDEX.DAT".
constexpr const char* kIndex = "INDEX.DAT     ";

// A NAME header of which make_index_header takes the stamp and the record count. The six stamp
// bytes all differ, so a swapped pair would show in the written file.
NameHeader name_header(int count) {
  NameHeader h;
  h.record_count = static_cast<std::int16_t>(count);
  h.stamp = make_stamp(0x2211, 0x4433, 0x6655);  // bytes 11 22 33 44 55 66
  h.update = {1991, 1115};
  return h;
}

// Builds a key list in the order given, raising the count with each entry. There is no bounds
// check, so a test that needs a count above 7 has to set the count by hand.
base::KeyList keys(std::initializer_list<std::uint16_t> entries) {
  base::KeyList list;
  for (std::uint16_t e : entries) list.entries[list.count++] = e;
  return list;
}

// The count goes through the NAME header, as it does for a real index, and may be negative or
// disagree with the persons a test passes. The fixed creation date is 4 July 1992.
IndexHeader header(const base::KeyList& key_list, bool substitution, int count) {
  return make_index_header(key_list, substitution, name_header(count), DatePair{1992, 704});
}

// --- Writing -------------------------------------------------------------

TEST(WriteIndexFile, RelativeIndexOverThreePersons) {
  // Without a key list the entries start at byte 14, inside the header record. Three of them end
  // at byte 20, so the last 8 of the 28 bytes stay filler.
  platform::MemoryFileSystem fs;
  const std::vector<std::int16_t> persons = {3, 1, 2};
  ASSERT_TRUE(write_index_file(fs, kIndex, header(keys({}), false, 3), persons).ok());

  const Bytes b = fs.get("INDEX.DAT");
  ASSERT_EQ(b.size(), 28u);
  EXPECT_EQ(b[0], 'X');
  EXPECT_EQ(b[1], 14);
  EXPECT_EQ(Bytes(b.begin() + 2, b.begin() + 8), (Bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
  EXPECT_EQ(get16(b, 8), 1992);
  EXPECT_EQ(get16(b, 10), 704);
  EXPECT_EQ(get16(b, 12), 3);
  EXPECT_EQ(get16(b, 14), 3);
  EXPECT_EQ(get16(b, 16), 1);
  EXPECT_EQ(get16(b, 18), 2);
  EXPECT_EQ(Bytes(b.begin() + 20, b.end()), Bytes(8, 0));  // filler
}

// The expected byte is 14 + 2n, plus 128 with the substitution: two entries give 18 or 146, four
// give 22 or 150, seven give 28 or 156. Ten persons make each file longer than 28 bytes, so the
// minimum length plays no part in the sizes.
TEST(WriteIndexFile, SortedIndexHeaderLengthByteAndKeyList) {
  struct Case {
    base::KeyList key_list;
    bool substitution;
    int length_byte;
  } cases[] = {
      {keys({0x010A, 0x0802}), false, 18},
      {keys({0x010A, 0x0802}), true, 146},
      {keys({0x010A, 0x020F, 0x0304, 0x0802}), false, 22},
      {keys({0x010A, 0x020F, 0x0304, 0x0802}), true, 150},
      {keys({0x0101, 0x0201, 0x0304, 0x0404, 0x0584, 0x0604, 0x0802}), false, 28},
      {keys({0x0101, 0x0201, 0x0304, 0x0404, 0x0584, 0x0604, 0x0802}), true, 156},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length_byte);
    platform::MemoryFileSystem fs;
    const std::vector<std::int16_t> persons = {2, 1, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(write_index_file(fs, kIndex, header(c.key_list, c.substitution, 10), persons).ok());
    const Bytes b = fs.get("INDEX.DAT");
    const int n = c.key_list.count;
    EXPECT_EQ(b[1], c.length_byte);
    for (int j = 0; j < n; ++j) EXPECT_EQ(get16(b, 14 + 2 * j), c.key_list.entries[j]);
    // The first entry stands right after the key list.
    EXPECT_EQ(get16(b, 14 + 2 * n), 2);
    // The tenth entry stands 9 × 2 = 18 bytes after the first.
    EXPECT_EQ(get16(b, 14 + 2 * n + 18), 10);
    EXPECT_EQ(b.size(), 14u + 2 * n + 20);
  }
}

TEST(WriteIndexFile, KeyListEntriesAreStoredLowByteFirst) {
  platform::MemoryFileSystem fs;
  const std::vector<std::int16_t> persons = {1};
  ASSERT_TRUE(write_index_file(fs, kIndex, header(keys({0x010A, 0x0802}), false, 1), persons).ok());
  const Bytes b = fs.get("INDEX.DAT");
  // 0x010A is stored as 0A 01 and 0x0802 as 02 08. Entry 1 follows at byte 18 as 01 00.
  EXPECT_EQ(Bytes(b.begin() + 14, b.begin() + 20), (Bytes{0x0A, 0x01, 0x02, 0x08, 0x01, 0x00}));
}

// One key list entry makes a header of 16 bytes and one person ends at byte 18, which leaves 10
// bytes of filler up to the minimum of 28.
TEST(WriteIndexFile, OnePersonOneKeyIsTwentyEightBytes) {
  platform::MemoryFileSystem fs;
  const std::vector<std::int16_t> persons = {1};
  ASSERT_TRUE(write_index_file(fs, kIndex, header(keys({0x0802}), false, 1), persons).ok());
  const Bytes b = fs.get("INDEX.DAT");
  ASSERT_EQ(b.size(), 28u);
  EXPECT_EQ(get16(b, 16), 1);
  EXPECT_EQ(Bytes(b.begin() + 18, b.end()), Bytes(10, 0));
}

TEST(WriteIndexFile, ReplacesALongerOldFileWithoutTrailingEntries) {
  platform::MemoryFileSystem fs;
  // The old file is stored under a lower-case name and is far longer than the new one, so leftover
  // bytes would show in the size.
  fs.put("index.dat", Bytes(500, 0xEE));
  const std::vector<std::int16_t> persons = {1, 2};
  ASSERT_TRUE(write_index_file(fs, kIndex, header(keys({}), false, 2), persons).ok());
  EXPECT_EQ(fs.get("INDEX.DAT").size(), 28u);
}

TEST(WriteIndexFile, RefusesBadArgumentsBeforeDeletingTheOldFile) {
  platform::MemoryFileSystem fs;
  const Bytes old(40, 0xEE);
  fs.put("INDEX.DAT", old);
  const std::vector<std::int16_t> two = {1, 2};
  IndexHeader too_many_keys = header(keys({}), false, 2);
  // Only the count is raised; no eighth entry is stored. The other two calls ask for three persons
  // where two are given, and for a count of −1.
  too_many_keys.key_list.count = 8;
  EXPECT_FALSE(write_index_file(fs, kIndex, too_many_keys, two).ok());
  EXPECT_FALSE(write_index_file(fs, kIndex, header(keys({}), false, 3), two).ok());
  EXPECT_FALSE(write_index_file(fs, kIndex, header(keys({}), false, -1), two).ok());
  EXPECT_EQ(fs.get("INDEX.DAT"), old);
}

// A failure at any step of the replacement leaves the old file byte for
// byte and no temporary file beside it.
TEST(WriteIndexFile, AFailedWriteKeepsTheOldFile) {
  // The new header differs from the old file in key list, count and date, so a partial replacement
  // could not pass for the old bytes.
  const IndexHeader h = header(keys({0x010A, 0x0802}), false, 3);
  const std::vector<std::int16_t> persons = {3, 1, 2};
  const Bytes old = testing::index_file(14, {}, 2, 1990, 101, {2, 1});
  enum class Fault { kNoSpace, kHeaderNoSpace, kSync, kRename };
  for (Fault fault : {Fault::kNoSpace, Fault::kHeaderNoSpace, Fault::kSync, Fault::kRename}) {
    SCOPED_TRACE(static_cast<int>(fault));
    platform::MemoryFileSystem fs;
    fs.put("INDEX.DAT", old);
    switch (fault) {
      case Fault::kNoSpace:
        // The old file keeps its room while the new one is written beside it, so the capacity is
        // counted from the old size.
        fs.set_capacity(static_cast<long>(old.size()) + 20);
        break;
      case Fault::kHeaderNoSpace:
        fs.set_capacity(static_cast<long>(old.size()));
        break;
      case Fault::kSync:
        fs.fail_syncs();
        break;
      case Fault::kRename:
        fs.fail_renames();
        break;
    }
    const platform::Status s = write_index_file(fs, kIndex, h, persons);
    EXPECT_FALSE(s.ok());
    // For this fault the kind of failure is checked as well; the others only have to fail.
    if (fault == Fault::kNoSpace) {
      EXPECT_EQ(s.code(), platform::Status::Code::kNoSpace);
    }
    EXPECT_EQ(fs.get("INDEX.DAT"), old);
    // The list of names shows that no temporary file was left behind, which the comparison of the
    // old bytes alone would miss.
    EXPECT_EQ(fs.names(), std::vector<std::string>{"INDEX.DAT"});
  }
}

TEST(WriteIndexFile, ANameThatNamesNoFileIsRefused) {
  platform::MemoryFileSystem fs;
  const std::vector<std::int16_t> persons = {1};
  // "C:" is a drive without a file name. The arguments are otherwise valid, so the refusal comes
  // from creating the file, and nothing may be stored.
  EXPECT_FALSE(write_index_file(fs, "C:", header(keys({}), false, 1), persons).ok());
  EXPECT_TRUE(fs.names().empty());
}

TEST(WriteIndexFile, ReplacesTheExistingFileWhateverTheCaseOfItsName) {
  platform::MemoryFileSystem fs;
  fs.put("index.dat", Bytes(400, 0xEE));  // longer than the new file
  const std::vector<std::int16_t> persons = {2, 1};
  ASSERT_TRUE(write_index_file(fs, kIndex, header(keys({0x0802}), false, 2), persons).ok());
  // One name is left, in the spelling that was asked for: the lower-case file was replaced and not
  // joined by a second one.
  EXPECT_EQ(fs.names(), std::vector<std::string>{"INDEX.DAT"});
  const Bytes b = fs.get("INDEX.DAT");
  ASSERT_EQ(b.size(), 28u);  // no trailing entries of the old file
  EXPECT_EQ(get16(b, 16), 2);
  EXPECT_EQ(get16(b, 18), 1);
}

// 20000 entries need three blocks, the last of them shorter than the others. The numbers run
// downwards, so entry i + 1 must hold 20000 − i, and a block put in the wrong place would show.
TEST(WriteIndexFile, ManyEntriesGoOutInBlocks) {
  platform::MemoryFileSystem fs;
  std::vector<std::int16_t> persons;
  for (int i = 20000; i >= 1; --i) persons.push_back(static_cast<std::int16_t>(i));
  ASSERT_TRUE(
      write_index_file(fs, kIndex, header(keys({0x010A, 0x0802}), true, 20000), persons).ok());
  const Bytes b = fs.get("INDEX.DAT");
  ASSERT_EQ(b.size(), 18u + 40000u);
  EXPECT_EQ(b[1], 146);
  // Steps of 997 reach into each of the three blocks and stop at 19940, so the very last entry
  // gets a check of its own.
  for (int i = 0; i < 20000; i += 997) EXPECT_EQ(get16(b, 18 + 2 * i), 20000 - i);
  EXPECT_EQ(get16(b, 18 + 2 * 19999), 1);
}

// Month and day share one number: 2 × 100 + 28 = 228. The time of day is dropped.
TEST(CreationDate, IsTodayAsADatePair) {
  platform::FixedClock clock({1993, 2, 28, 13, 5, 0});
  EXPECT_EQ(creation_date(clock), (DatePair{1993, 228}));
}

// --- Reading -------------------------------------------------------------

TEST(ReadIndexHeader, TakesEveryHeaderValue) {
  // The length byte 146 carries the flag and a length of 18, so two key list entries are expected.
  // The last one names field 8, so nothing is converted.
  platform::MemoryFileSystem fs;
  fs.put("INDEX.DAT", testing::index_file(18 + 128, {0x010A, 0x0802}, 3, 1992, 704, {3, 1, 2}));

  IndexFile f = read_index_header(fs, kIndex);

  ASSERT_TRUE(f.status.ok());
  EXPECT_TRUE(f.header.substitution);
  EXPECT_EQ(f.header.key_list.count, 2);
  EXPECT_EQ(f.header.key_list.entries[0], 0x010A);
  EXPECT_EQ(f.header.key_list.entries[1], 0x0802);
  EXPECT_FALSE(f.header.earlier_numbering);
  EXPECT_EQ(f.header.stamp, make_stamp(0x2211, 0x4433, 0x6655));
  EXPECT_EQ(f.header.creation, (DatePair{1992, 704}));
  EXPECT_EQ(f.header.record_count, 3);
  ASSERT_NE(f.file, nullptr);
  EXPECT_EQ(f.file->record_length(), 28);
  // Reading must not write to the file system, not even to the file it has opened.
  EXPECT_TRUE(fs.written().empty());
}

// The last entry names field 7, which marks the list as the earlier numbering. Field 1 stays, and
// 5, 6 and 7 move up by one. The low bytes stay as they are, so 0x0584 becomes 0x0684, still
// descending with length 4.
TEST(ReadIndexHeader, ConvertsTheEarlierFieldNumbering) {
  platform::MemoryFileSystem fs;
  // Surname, then old 5 (death date, descending), old 6 (sex), old 7 (ID).
  fs.put("INDEX.DAT", testing::index_file(22, {0x010A, 0x0584, 0x0601, 0x0702}, 1, 1988, 101, {1}));
  IndexFile f = read_index_header(fs, kIndex);
  ASSERT_TRUE(f.status.ok());
  EXPECT_TRUE(f.header.earlier_numbering);
  EXPECT_EQ(f.header.key_list.entries[0], 0x010A);
  EXPECT_EQ(f.header.key_list.entries[1], 0x0684);
  EXPECT_EQ(f.header.key_list.entries[2], 0x0701);
  EXPECT_EQ(f.header.key_list.entries[3], 0x0802);
}

// An empty key list must be accepted without looking for a last entry, and must not be taken for
// the earlier numbering.
TEST(ReadIndexHeader, RelativeIndexHasAnEmptyKeyList) {
  platform::MemoryFileSystem fs;
  fs.put("INDEX.DAT", testing::index_file(14, {}, 3, 1992, 704, {3, 1, 2}));
  IndexFile f = read_index_header(fs, kIndex);
  ASSERT_TRUE(f.status.ok());
  EXPECT_EQ(f.header.key_list.count, 0);
  EXPECT_FALSE(f.header.substitution);
}

// Every header the reader refuses: ok false, all values 0, no message.
TEST(ReadIndexHeader, RefusesDamagedHeadersSilently) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  Bytes wrong_type = testing::index_file(14, {}, 1, 1992, 704, {1});
  wrong_type[0] = 'x';
  Bytes short_header = testing::index_file(14, {}, 1, 1992, 704, {1});
  // One byte short of the header record, so the file already fails at the open, before its type
  // letter is looked at.
  short_header.resize(27);
  // Some cases reach the same refusal by different ways. 128 does not count as a flag and is too
  // long as a length, while 129 and 255 lose the flag and leave the odd lengths 1 and 127. A list
  // that ends with 0x010A counts as the earlier numbering, so its field 8 becomes 9 and is
  // refused.
  Case cases[] = {
      {"wrong type letter", wrong_type},
      {"shorter than 28 bytes", short_header},
      {"empty file", {}},
      {"odd length byte", testing::index_file(15, {0x0802}, 1, 1992, 704, {1})},
      {"odd length byte with the flag", testing::index_file(128 + 17, {0x0802}, 1, 1992, 704, {1})},
      {"length byte below 14", testing::index_file(12, {}, 1, 1992, 704, {1})},
      {"length byte 0", testing::index_file(0, {}, 1, 1992, 704, {1})},
      {"length byte above 28", testing::index_file(30, {}, 1, 1992, 704, {1})},
      {"length byte exactly 128", testing::index_file(128, {}, 1, 1992, 704, {1})},
      {"length byte 129", testing::index_file(129, {}, 1, 1992, 704, {1})},
      {"length byte 255", testing::index_file(255, {}, 1, 1992, 704, {1})},
      {"key field 0", testing::index_file(18, {0x000A, 0x0802}, 1, 1992, 704, {1})},
      {"key field 9", testing::index_file(18, {0x090A, 0x0802}, 1, 1992, 704, {1})},
      {"key field 255", testing::index_file(18, {0x0802, 0xFF0A}, 1, 1992, 704, {1})},
      {"field 8 not last moves to 9", testing::index_file(18, {0x0802, 0x010A}, 1, 1992, 704, {1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::MemoryFileSystem fs;
    fs.put("INDEX.DAT", c.bytes);
    IndexFile f = read_index_header(fs, kIndex);
    EXPECT_FALSE(f.status.ok());
    EXPECT_FALSE(f.status.ok());
    // A refused header must not leave the file open, even where the open itself worked.
    EXPECT_EQ(f.file, nullptr);
    EXPECT_EQ(f.header.record_count, 0);
    EXPECT_EQ(f.header.creation, DatePair{});
    EXPECT_EQ(f.header.key_list.count, 0);
    EXPECT_FALSE(f.header.substitution);
  }
}

// The record count is taken as stored; the entries the file lacks are
// missing where they are read.
TEST(ReadIndexHeader, ACountTheFileCannotBackIsTakenAsStored) {
  struct Case {
    const char* what;
    Bytes bytes;
    int count;
    int held;  // entries that are whole
  };
  // The whole file has 18 + 12 = 30 bytes. Without the last one, entry 6 is only half there, but
  // the 28-byte header record can still be read.
  Bytes truncated = testing::index_file(18, {0x010A, 0x0802}, 6, 1992, 704, {1, 2, 3, 4, 5, 6});
  truncated.pop_back();
  // With a count of −1 neither loop below runs, so that case checks the header and the opening. In
  // the second case seven entries end exactly at byte 28, so no filler can be read as entry 8.
  const Case cases[] = {
      {"negative record count", testing::index_file(14, {}, -1, 1992, 704, {}), -1, 0},
      {"record count larger than the file",
       testing::index_file(14, {}, 8, 1992, 704, {1, 2, 3, 4, 5, 6, 7}), 8, 7},
      {"last entry truncated", truncated, 6, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::MemoryFileSystem fs;
    fs.put("INDEX.DAT", c.bytes);
    IndexFile f = read_index_header(fs, kIndex);
    ASSERT_TRUE(f.status.ok());
    EXPECT_EQ(f.header.record_count, c.count);
    EXPECT_EQ(f.header.creation, (DatePair{1992, 704}));
    platform::Status s;
    auto entries = open_index_entries(f, &s);
    ASSERT_NE(entries, nullptr);
    std::int16_t person = 0;
    for (int i = 1; i <= c.held; ++i) {
      ASSERT_TRUE(read_index_entry(*entries, f.header, i, &person).ok()) << i;
      EXPECT_EQ(person, i);
    }
    for (int i = c.held + 1; i <= c.count; ++i) {
      EXPECT_EQ(read_index_entry(*entries, f.header, i, &person).code(),
                platform::Status::Code::kShortRecord)
          << i;
    }
  }
}

// With seven key list entries the header takes up all 28 bytes, and the last entry is read from
// bytes 26 and 27. A count of 0 is valid.
TEST(ReadIndexHeader, SeventhEntryFillsTheHeaderRecord) {
  platform::MemoryFileSystem fs;
  fs.put("INDEX.DAT",
         testing::index_file(28 + 128, {0x0101, 0x0201, 0x0304, 0x0404, 0x0504, 0x0604, 0x0802}, 0,
                             1992, 704, {}));
  IndexFile f = read_index_header(fs, kIndex);
  ASSERT_TRUE(f.status.ok());
  EXPECT_EQ(f.header.key_list.count, 7);
  EXPECT_EQ(f.header.key_list.entries[6], 0x0802);
}

// A missing file must fail without being created. In the second case the file is there and well
// formed, so the failure comes from the reads alone.
TEST(ReadIndexHeader, MissingOrUnreadableFilesAreNotUsable) {
  {
    platform::MemoryFileSystem fs;
    EXPECT_FALSE(read_index_header(fs, kIndex).status.ok());
    EXPECT_FALSE(fs.has("INDEX.DAT"));
  }
  {
    platform::MemoryFileSystem fs;
    fs.put("INDEX.DAT", testing::index_file(14, {}, 1, 1992, 704, {1}));
    fs.fail_reads("INDEX.DAT");
    EXPECT_FALSE(read_index_header(fs, kIndex).status.ok());
  }
}

TEST(ReadIndexEntry, ReadsRecordNPlusSevenPlusI) {
  platform::MemoryFileSystem fs;
  // Two key list entries put entry 1 in 2-byte record 2 + 7 + 1 = 10, which starts at byte 18. The
  // person numbers differ from their positions, so returning i itself would fail.
  fs.put("INDEX.DAT", testing::index_file(18, {0x010A, 0x0802}, 3, 1992, 704, {30, 10, 20}));
  IndexFile f = read_index_header(fs, kIndex);
  ASSERT_TRUE(f.status.ok());
  platform::Status s;
  auto entries = open_index_entries(f, &s);
  ASSERT_NE(entries, nullptr);
  std::int16_t person = 0;
  ASSERT_TRUE(read_index_entry(*entries, f.header, 1, &person).ok());
  EXPECT_EQ(person, 30);
  ASSERT_TRUE(read_index_entry(*entries, f.header, 3, &person).ok());
  EXPECT_EQ(person, 20);
  // A marker value: the refused reads of entries 0 and 4, just outside the count of 3, must leave
  // it alone.
  person = 99;
  EXPECT_EQ(read_index_entry(*entries, f.header, 0, &person).code(),
            platform::Status::Code::kNoRecord);
  EXPECT_EQ(read_index_entry(*entries, f.header, 4, &person).code(),
            platform::Status::Code::kNoRecord);
  EXPECT_EQ(person, 99);
  // The header file (28-byte records) is not a file of entries.
  EXPECT_FALSE(read_index_entry(*f.file, f.header, 1, &person).ok());
  EXPECT_TRUE(fs.written().empty());
}

// The failed header read leaves no open file, and asking for the entries must then report an error
// instead of using a null pointer.
TEST(ReadIndexEntry, AnIndexFileThatIsGoneCannotBeReopened) {
  platform::MemoryFileSystem fs;
  const IndexFile f = read_index_header(fs, kIndex);
  platform::Status s;
  EXPECT_EQ(open_index_entries(f, &s), nullptr);
  EXPECT_FALSE(s.ok());
  EXPECT_FALSE(fs.has("INDEX.DAT"));
}

// Another run puts a new INDEX file in place between the header and the
// entries: they are still the old file's, which the header describes.
TEST(ReadIndexEntry, EntriesAreThoseOfTheFileWhoseHeaderWasRead) {
  platform::MemoryFileSystem fs;
  fs.put("INDEX.DAT", testing::index_file(18, {0x010A, 0x0802}, 3, 1992, 704, {30, 10, 20}));
  const IndexFile f = read_index_header(fs, kIndex);
  ASSERT_TRUE(f.status.ok());
  IndexHeader other = f.header;
  other.key_list = base::KeyList{};
  other.record_count = 2;
  // The new file has no key list and two persons. Read with the old header, its bytes from 18 on
  // would be filler and give three zeros, so the comparison below tells the two files apart.
  ASSERT_TRUE(write_index_file(fs, kIndex, other, std::vector<std::int16_t>{772, 2050}).ok());
  platform::Status s;
  auto entries = open_index_entries(f, &s);
  ASSERT_NE(entries, nullptr);
  std::vector<std::int16_t> read;
  for (int i = 1; i <= f.header.record_count; ++i) {
    std::int16_t p = 0;
    ASSERT_TRUE(read_index_entry(*entries, f.header, i, &p).ok()) << i;
    read.push_back(p);
  }
  EXPECT_EQ(read, (std::vector<std::int16_t>{30, 10, 20}));
}

// The first entry, 0x0281, has the descending bit set, and the list ends with field 8, so the
// reader must not convert field 5. Three entries and the flag are stored as 20 + 128 = 148.
TEST(IndexFileRoundTrip, WhatIsWrittenReadsBack) {
  platform::MemoryFileSystem fs;
  const IndexHeader h = header(keys({0x0281, 0x0503, 0x0802}), true, 4);
  const std::vector<std::int16_t> persons = {4, 2, 3, 1};
  ASSERT_TRUE(write_index_file(fs, kIndex, h, persons).ok());
  IndexFile f = read_index_header(fs, kIndex);
  ASSERT_TRUE(f.status.ok());
  EXPECT_EQ(f.header.key_list.entries, h.key_list.entries);
  EXPECT_EQ(f.header.record_count, 4);
  EXPECT_TRUE(f.header.substitution);
  platform::Status s;
  auto entries = open_index_entries(f, &s);
  ASSERT_NE(entries, nullptr);
  for (int i = 1; i <= 4; ++i) {
    std::int16_t p = 0;
    ASSERT_TRUE(read_index_entry(*entries, f.header, i, &p).ok());
    EXPECT_EQ(p, persons[i - 1]);
  }
}

}  // namespace
}  // namespace files
