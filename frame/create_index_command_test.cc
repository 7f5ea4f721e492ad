// F3 on the program: the new INDEX file on the status panel after a
// completed run, nothing refreshed after Esc, and the program's key list.
#include <gtest/gtest.h>

#include "frame/commands.h"
#include "frame/frame_test_util.h"
#include "frame/startup.h"
#include "sample/sample_family.h"

namespace frame {
namespace {

using platform::Key;
using testing::ProgramFixture;

struct F3Command : ::testing::Test {
  F3Command() {
    sample::SampleSummary s;
    EXPECT_TRUE(
        sample::write_sample_family(f.files, sample::sample_names(""), sample::kSamplePersons, &s)
            .ok());
    persons = s.persons;
    f.clock.set({2001, 2, 3, 10, 11, 12});
    start_up(f.program);
  }
  // The key that ends the run, which the phases' polls do not take.
  void final_key(Key k = Key::Char(13)) { f.console.push_after_polls(1 << 30, k); }
  ProgramFixture f;
  int persons = 0;
};

TEST_F(F3Command, ACompletedRunShowsTheNewIndexOnTheStatusPanel) {
  EXPECT_EQ(f.console.row_text(8).substr(33, 11), std::string(11, ' '));  // no INDEX yet
  f.console.push({Key::Char('1'), Key::Char('N')});
  final_key();
  create_index_command(f.program);
  EXPECT_TRUE(f.files.has("INDEX.DAT"));
  EXPECT_EQ(f.console.row_text(8).substr(33, 11), " 3 Feb 2001");
  EXPECT_EQ(f.program.status.index.record_count, persons);
  EXPECT_TRUE(f.program.status.index_usable);
  EXPECT_EQ(f.program.key_list.count, 4);
}

TEST_F(F3Command, EscEndsWithoutARefresh) {
  f.console.push({Key::Char('1'), Key::Char('N')});
  f.console.push_after_polls(10, Key::Char(27));
  final_key();
  create_index_command(f.program);
  EXPECT_FALSE(f.files.has("INDEX.DAT"));
  EXPECT_EQ(f.console.keys_left(), 0u);
  EXPECT_EQ(f.console.row_text(8).substr(33, 11), std::string(11, ' '));
}

TEST_F(F3Command, TheProgramsMemoryBudgetSizesTheSort) {
  // 1 MiB does not hold 32767 keys: the drive prompt comes.
  ProgramFixture g;
  ASSERT_TRUE(sample::write_sample_family(g.files, sample::sample_names(""),
                                          sample::kLargeSamplePersons, nullptr)
                  .ok());
  start_up(g.program);
  g.console.push({Key::Char('1'), Key::Char('N'), Key::Char('c')});
  g.console.push_after_polls(1 << 30, Key::Char(13));
  create_index_command(g.program);
  bool asked = false;
  for (const auto& w : g.console.waits()) {
    asked = asked || w.message_row.find("Enter Drive ID (A,B,C,...)") != std::string::npos;
  }
  EXPECT_TRUE(asked);
  EXPECT_EQ(g.program.status.index.record_count, sample::kLargeSamplePersons);
  EXPECT_EQ(g.memory.held(), 0);
  for (const std::string& name : g.files.names())
    EXPECT_EQ(name.find("$ORTWORK"), std::string::npos);
}

}  // namespace
}  // namespace frame
