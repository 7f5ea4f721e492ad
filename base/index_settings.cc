/*
 * Turns the per-field settings words into a key list in key order, and reads such a list back into
 * settings. Going out, fields 1–7 are put into slots by position and the slots are read in order,
 * with field 8 appended last. Coming back, an entry's place in the list becomes its field's
 * position, so a round trip closes gaps in the numbering.
 */
#include "base/index_settings.h"

namespace base {

namespace {

constexpr std::array<std::string_view, kIndexFields> kFieldNames = {
    "Surname",    "Given Name", "Birth (YMD)", "Birth (MDY)",
    "Marr. Date", "Death Date", "Sex",         "ID Number"};

constexpr std::array<std::uint16_t, kIndexFields> kDefaultWords = {0x010A, 0x020F, 0x0304, 0x0004,
                                                                   0x0004, 0x0004, 0x0001, 0x0402};

constexpr int kBuildSlots = 10;  // slot 0 takes the fields left out, 1–9 the positions

}  // namespace

std::string_view index_field_name(int field) {
  return field >= 1 && field <= kIndexFields ? kFieldNames[field - 1] : std::string_view();
}

IndexSettings default_settings() {
  return IndexSettings{kDefaultWords};
}

KeyList build_key_list(const IndexSettings& settings) {
  std::array<std::uint16_t, kBuildSlots> slots{};  // 0 = empty
  for (int f = 1; f < kFieldIdNumber; ++f) {
    const int p = settings.position(f);
    if (p >= kBuildSlots) continue;  // a position byte no form field can produce
    // Lower fields come first, so on a shared position the first keeps the slot and the later one
    // leaves the key.
    if (slots[p] == 0)
      slots[p] = static_cast<std::uint16_t>(f * 256 + (settings.words[f - 1] & 0xFF));
  }
  KeyList list;
  for (int s = 1; s < kBuildSlots; ++s) {
    // Stopping at six leaves the seventh entry free for the ID Number.
    if (slots[s] != 0 && list.count < kMaxChosenFields) list.entries[list.count++] = slots[s];
  }
  list.entries[list.count++] = static_cast<std::uint16_t>(
      kFieldIdNumber * 256 + (settings.words[kFieldIdNumber - 1] & 0xFF));
  return list;
}

void settings_from_key_list(const KeyList& list, IndexSettings* settings) {
  // Fields the list does not name end at position 0 but keep their direction and length.
  for (auto& w : settings->words) w &= 0x00FF;
  const int n = list.count < 0 ? 0 : (list.count > kMaxKeyEntries ? kMaxKeyEntries : list.count);
  for (int j = 1; j <= n; ++j) {
    const std::uint16_t e = list.entries[j - 1];
    const int f = KeyList::field(e);
    if (f < 1 || f > kIndexFields) continue;
    std::uint16_t& w = settings->words[f - 1];
    std::uint16_t low = w & kLengthMask;
    if (f == kFieldSurname || f == kFieldGivenName) low = KeyList::length(e);
    w = static_cast<std::uint16_t>(j * 256 + (e & kDirectionBit) + low);
  }
}

}  // namespace base
