/*
 * Checks both conversions between settings words and key lists against literal values, and the
 * label lookup at and beyond its ends. The settings cases start from the defaults and overwrite
 * what they need. The round-trip table shows that the order of the fields survives, not the
 * position numbers given.
 */
#include "base/index_settings.h"

#include <gtest/gtest.h>

#include <vector>

namespace base {
namespace {

std::vector<std::uint16_t> entries(const KeyList& list) {
  return std::vector<std::uint16_t>(list.entries.begin(), list.entries.begin() + list.count);
}

// Replaces only the high byte, so the default directions and lengths stay. Field 8 keeps its word,
// as building ignores its position.
IndexSettings with_positions(std::array<int, 7> positions) {
  IndexSettings s = default_settings();
  for (int f = 1; f <= 7; ++f)
    s.words[f - 1] = static_cast<std::uint16_t>(positions[f - 1] * 256 + (s.words[f - 1] & 0xFF));
  return s;
}

TEST(IndexSettings, DefaultKeyList) {
  EXPECT_EQ(entries(build_key_list(default_settings())),
            (std::vector<std::uint16_t>{0x010A, 0x020F, 0x0304, 0x0802}));
}

TEST(IndexSettings, BuildThenReadBackRenumbers) {
  struct Case {
    std::array<int, 7> positions;
    std::array<int, 8> shown;  // positions after building and reading back
  };
  // In the second row slots 3, 5 and 9 become entries 1, 2 and 3, and the ID Number follows as 4.
  const Case cases[] = {
      {{2, 1, 0, 0, 0, 0, 0}, {2, 1, 0, 0, 0, 0, 0, 3}},
      {{3, 0, 5, 0, 9, 0, 0}, {1, 0, 2, 0, 3, 0, 0, 4}},
      {{1, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 0, 2}},  // shared position: lower field keeps it
      {{1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 0, 7}},  // a seventh field is dropped
      {{0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    IndexSettings s = with_positions(c.positions);
    settings_from_key_list(build_key_list(s), &s);
    for (int f = 1; f <= 8; ++f) EXPECT_EQ(s.position(f), c.shown[f - 1]) << "field " << f;
  }
}

TEST(IndexSettings, KeyListKeepsDirectionAndLength) {
  IndexSettings s = with_positions({0, 0, 0, 0, 0, 0, 1});
  s.words[6] |= kDirectionBit;
  // The word 0x0402 becomes 0x0482; the entry joins field number 8 to the low byte 0x82, giving
  // 0x0882.
  s.words[7] |= kDirectionBit;
  EXPECT_EQ(entries(build_key_list(s)), (std::vector<std::uint16_t>{0x0781, 0x0882}));
}

TEST(IndexSettings, FromKeyListTakesNameLengthsOnlyAndSkipsForeignFields) {
  IndexSettings s = default_settings();
  KeyList list;
  list.count = 5;
  // Fields 9 and 0 are skipped but still use up places 2 and 3, so Death Date lands at 4 and the
  // ID Number at 5.
  list.entries = {0x0185, 0x0920, 0x0020, 0x0611, 0x0802};
  settings_from_key_list(list, &s);
  EXPECT_EQ(s.words[0], 0x0185);  // Surname: position 1, descending, length 5
  EXPECT_EQ(s.words[1], 0x000F);  // Given Name left out, length kept
  EXPECT_EQ(s.words[5], 0x0404);  // Death Date: position 4, its own length stays
  EXPECT_EQ(s.words[7], 0x0502);
  KeyList damaged;
  damaged.count = 99;  // never read beyond the seven entries
  // The entries are all zero, so each names field 0 and is skipped once the positions are cleared.
  settings_from_key_list(damaged, &s);
  for (int f = 1; f <= 8; ++f) EXPECT_EQ(s.position(f), 0);
}

TEST(IndexSettings, FieldNames) {
  EXPECT_EQ(index_field_name(1), "Surname");
  EXPECT_EQ(index_field_name(8), "ID Number");
  EXPECT_EQ(index_field_name(0), "");
  EXPECT_EQ(index_field_name(9), "");
}

}  // namespace
}  // namespace base
