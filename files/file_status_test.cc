#include "files/file_status.h"

#include <gtest/gtest.h>

namespace files {
namespace {

// The judgement over the three headers alone, and what it makes of a
// partial index that was accepted or not.
TEST(JudgeIndex, OverTheThreeHeaders) {
  NameHeader name;
  name.record_count = 3;
  name.update = {1991, 1115};
  name.stamp.bytes = {1, 2, 3, 4, 5, 6};
  const MiscHeader misc;
  IndexHeader index;
  index.stamp = name.stamp;
  index.record_count = 3;
  IndexHeader other = index;
  other.stamp.bytes[5] = 7;
  other.record_count = 9;  // counts do not matter once the stamps differ
  IndexHeader partial = index;
  partial.record_count = 2;
  NameHeader undated = name;
  undated.update.year = 0;
  struct Case {
    const char* name;
    const NameHeader* name_header;
    const MiscHeader* misc;
    const IndexHeader* index;
    IndexFit fit;
    bool usable;          // a partial index refused
    bool usable_partial;  // a partial index accepted
  };
  const Case cases[] = {
      {"fits", &name, &misc, &index, IndexFit::kFits, true, true},
      {"no MISC file", &name, nullptr, &index, IndexFit::kFits, false, false},
      {"no INDEX header", &name, &misc, nullptr, IndexFit::kNone, false, false},
      {"NAME file without an update date", &undated, &misc, &index, IndexFit::kNone, false, false},
      {"another NAME file's index", &name, &misc, &other, IndexFit::kOtherNameFile, false, false},
      {"partial", &name, &misc, &partial, IndexFit::kPartial, false, true},
      {"partial without a MISC file", &name, nullptr, &partial, IndexFit::kPartial, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IndexJudgement j = judge_index(*c.name_header, c.misc, c.index);
    EXPECT_EQ(j.fit, c.fit);
    EXPECT_EQ(j.usable(false), c.usable);
    EXPECT_EQ(j.usable(true), c.usable_partial);
  }
}

}  // namespace
}  // namespace files
