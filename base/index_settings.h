// The index field settings and the key list derived from them.
//
// Settings word, one per index field 1–8:
//   bits 8–15  sequence position (0: not in the key; 1 most significant)
//   bit 7      direction, 1 = descending
//   bits 0–6   key length
// Key list entry:
//   bits 8–15  field number 1–8
//   bit 7      direction, 1 = descending
//   bits 0–6   key length
// The key list holds at most six entries for fields 1–7 in key order and
// always ends with one entry for field 8, the ID Number.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace base {

inline constexpr int kIndexFields = 8;
inline constexpr int kMaxKeyEntries = 7;
inline constexpr int kMaxChosenFields = 6;
inline constexpr int kMaxNameKeyLength = 35;

// Index field numbers.
inline constexpr int kFieldSurname = 1;
inline constexpr int kFieldGivenName = 2;
inline constexpr int kFieldBirthYmd = 3;
inline constexpr int kFieldBirthMdy = 4;
inline constexpr int kFieldMarriageDate = 5;
inline constexpr int kFieldDeathDate = 6;
inline constexpr int kFieldSex = 7;
inline constexpr int kFieldIdNumber = 8;

// The field's label on the main form, for field numbers 1–8 ("" otherwise).
std::string_view index_field_name(int field);

inline constexpr std::uint16_t kDirectionBit = 0x80;
inline constexpr std::uint16_t kLengthMask = 0x7F;

struct IndexSettings {
  std::array<std::uint16_t, kIndexFields> words{};  // words[f - 1] for field f

  int position(int field) const { return words[field - 1] >> 8; }
  bool descending(int field) const { return (words[field - 1] & kDirectionBit) != 0; }
  int length(int field) const { return words[field - 1] & kLengthMask; }
};

struct KeyList {
  int count = 0;                                        // N, 0–7
  std::array<std::uint16_t, kMaxKeyEntries> entries{};  // entries[j - 1] for entry j

  static int field(std::uint16_t e) { return e >> 8; }
  static bool descending(std::uint16_t e) { return (e & kDirectionBit) != 0; }
  static int length(std::uint16_t e) { return e & kLengthMask; }
};

IndexSettings default_settings();
KeyList build_key_list(const IndexSettings& settings);
// Positions and directions (and the lengths of Surname and Given Name) from
// the key list. Entries whose field number lies outside 1–8 are skipped.
void settings_from_key_list(const KeyList& list, IndexSettings* settings);

}  // namespace base
