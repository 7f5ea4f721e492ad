// Hostile files: whatever the bytes, the opens never fail hard, and after an
// open that succeeds every record its header announces either reads or is
// missing (ShortRecord) exactly when the file does not hold it whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "files/index_file.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/relative_file.h"
#include "panel/status_panel.h"
#include "panel/test_fixtures.h"

namespace panel {
namespace {

using namespace files;

using testing::Bytes;

// Random bytes, with the fields the opens check set to plausible values
// often enough that every check, and the success path, is reached.
Bytes hostile(std::mt19937& gen, std::uint8_t type) {
  static constexpr int kSizes[] = {0,  1,  2,  12, 13,  23,  24,  27,  28,  29,  36,
                                   49, 50, 51, 99, 100, 101, 150, 199, 200, 300, 1000};
  Bytes b(kSizes[gen() % std::size(kSizes)]);
  for (auto& c : b) c = static_cast<std::uint8_t>(gen());
  auto often = [&] { return gen() % 4 != 0; };
  auto small = [&](std::size_t at) {  // a 2-byte count, mostly small, sometimes negative
    if (b.size() > at + 1 && often()) {
      b[at] = static_cast<std::uint8_t>(gen() % 24);
      b[at + 1] = gen() % 5 ? 0 : 0xFF;
    }
  };
  auto stamp = [&](std::size_t at) {
    if (b.size() >= at + 6 && often()) {
      for (int i = 0; i < 6; ++i) b[at + i] = testing::kStamp[i];
    }
  };
  if (!b.empty() && type != 0 && often()) b[0] = type;
  switch (type) {
    case 0:  // NAME: record count at 3
      small(3);
      break;
    case 'M':  // MISC: record count at 3, stamp at 5
      small(3);
      stamp(5);
      break;
    case 'W':  // RELATIVE: 3 at 1, stamp at 2; record 2: deepest level, last tree
      if (b.size() > 1 && often()) b[1] = 3;
      stamp(2);
      small(12 + 6);
      small(12 + 8);
      break;
    case 'X': {  // INDEX: length byte at 1, stamp at 2, record count at 12
      static constexpr std::uint8_t kLengthBytes[] = {3,  13,  14,  15,  16,  18,  28,
                                                      30, 128, 129, 142, 146, 156, 255};
      if (b.size() > 1 && often()) b[1] = kLengthBytes[gen() % std::size(kLengthBytes)];
      stamp(2);
      small(12);
      break;
    }
  }
  return b;
}

const FileStamp kNameStamp = make_stamp(0x2211, 0x4433, 0x6655);

// Whether record `n` of `length` bytes lies whole within `bytes`.
bool holds(const Bytes& bytes, long n, int length) {
  return n >= 1 && static_cast<long>(bytes.size()) / length >= n;
}

TEST(DamagedFiles, EveryAnnouncedRecordReadsOrIsMissing) {
  std::mt19937 gen(20240601);
  int opened[4] = {0, 0, 0, 0};  // NAME, MISC, RELATIVE, INDEX
  for (int round = 0; round < 1000; ++round) {
    SCOPED_TRACE(round);
    testing::Env env;
    for (int k = 0; k < 8; ++k) env.console.push(platform::Key::Char(' '));
    const Bytes name_bytes = hostile(gen, 0);
    const Bytes misc_bytes = hostile(gen, 'M');
    const Bytes index_bytes = hostile(gen, 'X');
    env.fs.put("NAME.DAT", name_bytes);
    env.fs.put("MISC.DAT", misc_bytes);
    env.fs.put("RELATIVE.DAT", hostile(gen, 'W'));
    env.fs.put("INDEX.DAT", index_bytes);
    const auto read_or_missing = [](const platform::Status& s, bool held) {
      return held ? s.ok() : s.code() == platform::Status::Code::kShortRecord;
    };

    NameFile name = env.open_name("NAME.DAT", true);
    if (name.status.ok()) {
      ++opened[0];
      Person p;
      for (int i = 1; i <= name.header.record_count; ++i)
        ASSERT_TRUE(read_or_missing(read_person(name, i, &p), holds(name_bytes, i + 1, 100))) << i;
    }
    MiscFile misc = env.open_misc("MISC.DAT", kNameStamp, true);
    if (misc.status.ok()) {
      ++opened[1];
      Marriage m;
      for (int i = 1; i <= misc.header.record_count; ++i) {
        ASSERT_TRUE(read_or_missing(read_marriage(misc, i, &m), holds(misc_bytes, i + 1, 50))) << i;
      }
    }
    RelativeFile rel = env.open_relative("RELATIVE.DAT", kNameStamp);
    if (rel.status.ok()) {
      ++opened[2];
      EXPECT_GE(rel.header.deepest_level, 0);
      RelativeRecord r;
      for (int t = 0; t <= rel.header.last_tree; ++t) {
        ASSERT_TRUE(read_relative_record(rel, RelativeHeader::root_record(t), &r).ok());
      }
    }
    IndexFile index = read_index_header(env.fs, "INDEX.DAT");
    if (index.status.ok()) {
      ++opened[3];
      const base::KeyList& keys = index.header.key_list;
      ASSERT_GE(keys.count, 0);
      ASSERT_LE(keys.count, base::kMaxKeyEntries);
      for (int j = 0; j < keys.count; ++j) {
        EXPECT_GE(base::KeyList::field(keys.entries[j]), 1);
        EXPECT_LE(base::KeyList::field(keys.entries[j]), base::kIndexFields);
      }
      platform::Status s;
      auto entries = open_index_entries(env.fs, "INDEX.DAT", &s);
      ASSERT_NE(entries, nullptr);
      std::int16_t person;
      const long first = 7 + keys.count;  // entry i is 2-byte record first + i
      for (int i = 1; i <= index.header.record_count; ++i) {
        ASSERT_TRUE(read_or_missing(read_index_entry(*entries, index.header, i, &person),
                                    holds(index_bytes, first + i, 2)))
            << i;
      }
    }
    env.console.push(platform::Key::Char(27));
    status_refresh(env.form, env.fs, true);
    EXPECT_TRUE(env.fs.written().empty());
  }
  // The corpus reaches the success path of every open, not only refusals.
  for (int n : opened) EXPECT_GT(n, 0);
}

}  // namespace
}  // namespace panel
