/*
 * Checks that a held-back key is delayed for polls but not for waits.
 */
#include "doubles/test_console.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TestConsole, AHeldBackKeyComesAtItsPoll) {
  TestConsole c;
  c.push(Key::Char('a'));
  c.push_after_polls(3, Key::Char(27));
  EXPECT_EQ(c.poll_key(), Key::Char('a'));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(c.poll_key().none()) << "poll " << i;
  EXPECT_EQ(c.poll_key(), Key::Char(27));
  EXPECT_TRUE(c.poll_key().none());
  // One poll for 'a', three held back, one for the key, one on the empty script.
  EXPECT_EQ(c.polls(), 6);
}

TEST(TestConsole, AWaitTakesAHeldBackKeyAtOnceAndNotesTheScreen) {
  TestConsole c;
  c.push_after_polls(100, Key::Extended(59));
  c.screen().locate(25, 1);
  c.screen().write("Press a key");
  // The cursor leaves row 25, so the wait must note the two places separately.
  c.screen().locate(6, 19);
  EXPECT_EQ(c.wait_key(), Key::Extended(59));
  ASSERT_EQ(c.waits().size(), 1u);
  EXPECT_EQ(c.waits()[0].row, 6);
  EXPECT_EQ(c.waits()[0].col, 19);
  EXPECT_EQ(c.waits()[0].message_row.substr(0, 11), "Press a key");
  EXPECT_THROW(c.wait_key(), ScriptExhausted);
  EXPECT_TRUE(c.exhausted());
}

}  // namespace
}  // namespace platform
