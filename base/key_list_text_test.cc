/*
 * Checks parse_key_list from both sides: accepted lists are compared through key_of, which writes
 * the settings words as readable text, and refused lists by their exact message and by the
 * settings staying as they were.
 */
#include "base/key_list_text.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

// A key as "field:position:length[d]" for each chosen field and id, in field
// order (the fixed lengths: a date 4, sex 1, id 2).
std::string key_of(const base::IndexSettings& s) {
  std::string out;
  for (int f = 1; f <= base::kIndexFields; ++f) {
    // The ID Number has position 0 even though it is part of the key, so it is exempt from the
    // skip.
    if (s.position(f) == 0 && f != base::kFieldIdNumber) continue;
    out += std::string(out.empty() ? "" : " ") + std::to_string(f) + ":" +
           std::to_string(s.position(f)) + ":" + std::to_string(s.length(f)) +
           (s.descending(f) ? "d" : "");
  }
  return out;
}

TEST(KeyListText, FieldsInKeyOrderWithLengthsAndDirections) {
  // The usual name lengths are read from default_settings, so the expected keys follow a change of
  // those defaults.
  const base::IndexSettings usual = base::default_settings();
  const std::string surname = std::to_string(usual.length(base::kFieldSurname));
  const std::string given = std::to_string(usual.length(base::kFieldGivenName));
  // Expected keys run in field order, not list order: "given:10,surname:12:d" puts surname first,
  // as 1:2:12d, its position 2 showing that it came second in the list.
  const struct {
    std::string list, key;
  } cases[] = {
      {"surname", "1:1:" + surname + " 8:0:2"},
      {"given:10,surname:12:d,id:d", "1:2:12d 2:1:10 8:0:2d"},
      {"death:d,sex,birth-mdy", "4:3:4 6:1:4d 7:2:1 8:0:2"},
      {"surname:0,given:35", "1:1:0 2:2:35 8:0:2"},
      {"marriage,birth-ymd,given", "2:3:" + given + " 3:2:4 5:1:4 8:0:2"},
  };
  for (const auto& c : cases) {
    base::IndexSettings s;
    EXPECT_EQ(parse_key_list(c.list, &s), std::nullopt) << c.list;
    EXPECT_EQ(key_of(s), c.key) << c.list;
  }
}

// The lists fail at different points: the name lookup, the repeat test, the seventh field besides
// id, and the length, which is refused when too large, too long, empty, not a number or given to a
// date.
TEST(KeyListText, RefusedListsSayWhyAndChangeNothing) {
  const struct {
    std::string list, why;
  } cases[] = {
      {"", "unknown field \"\""},
      {"surname,name", "unknown field \"name\""},
      {"surname,surname:10", "surname named twice"},
      {"surname,given,birth-ymd,birth-mdy,marriage,death,sex", "at most six fields besides id"},
      {"surname:36", "\"surname:36\": a length 0-35 (surname, given) or d"},
      {"death:5", "\"death:5\": a length 0-35 (surname, given) or d"},
      {"given:x", "\"given:x\": a length 0-35 (surname, given) or d"},
      {"given:", "\"given:\": a length 0-35 (surname, given) or d"},
      {"given:123", "\"given:123\": a length 0-35 (surname, given) or d"},
  };
  for (const auto& c : cases) {
    base::IndexSettings s;
    // A recognisable value, so that a write to the surname word before the refusal would show.
    s.words[0] = 0x1234;
    EXPECT_EQ(parse_key_list(c.list, &s), c.why) << c.list;
    EXPECT_EQ(s.words[0], 0x1234) << c.list;
  }
}

}  // namespace
}  // namespace base
