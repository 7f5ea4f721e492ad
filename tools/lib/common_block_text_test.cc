/*
 * Checks the text form of the common block from both sides: a block printed as text and parsed
 * again must serialize to the same bytes, a hand-written text must change just the settings it
 * names over the defaults, and a line that cannot be read must be refused with its number.
 */
#include "tools/lib/common_block_text.h"

#include <gtest/gtest.h>

namespace tools {
namespace {

using base::CommonBlock;

TEST(CommonBlockText, PrintedSettingsReadBackToTheSameCarrier) {
  CommonBlock b = default_common_block();
  b.third = -2;
  // The explicit length of 5 keeps the closing NUL byte in the string; built from the literal
  // alone, the text would end before it.
  b.printer_texts[1] = std::string("\x1B\"\\x\x00", 5);
  b.further = std::string("\x00\"\\x", 4);
  CommonBlock again;
  const platform::Status s = parse_common_block_text(common_block_text(b), &again);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(base::serialize_common_block(again), base::serialize_common_block(b));
}

TEST(CommonBlockText, ReadsHandWrittenSettingsOverTheDefaults) {
  CommonBlock b;
  const platform::Status s = parse_common_block_text(
      "# mine\n"
      "beep 440 5\n"
      "colour 4 30 2   # blinking yellow on green\n"
      "file 7 \"c:index.x\"\n"
      "file 0 \"LPT1:\"\n",
      &b);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(b.beep_frequency, 440);
  EXPECT_EQ(b.slot_foreground(4), 30);
  EXPECT_EQ(b.slot_background(4), 2);
  EXPECT_EQ(b.foreground.size(), static_cast<std::size_t>(base::kMinColourSlots));
  // The index name comes back filled with blanks to 14 characters, the device name as it was
  // written.
  EXPECT_EQ(b.file_name(base::kIndexFileEntry), "c:index.x     ");
  EXPECT_EQ(b.file_name(base::kListingDeviceEntry), "LPT1:");
  EXPECT_EQ(b.file_names.size(), static_cast<std::size_t>(base::kMinFileNames));
  EXPECT_EQ(b.frame_chars, default_common_block().frame_chars);
}

TEST(CommonBlockText, BadLinesAreRefusedWithTheirNumber) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"beep 440\n", "line 1: cannot read \"beep 440\""},
      {"\nframe \"abc\n", "line 2: unterminated text"},
      {"slots 3\n", "line 1: cannot read \"slots 3\""},
  };
  for (const auto& c : cases) {
    CommonBlock b = default_common_block();
    b.beep_frequency = 1234;
    const platform::Status s = parse_common_block_text(c.text, &b);
    EXPECT_EQ(s.code(), platform::Status::Code::kDamaged) << c.text;
    EXPECT_EQ(s.message(), c.message);
    EXPECT_EQ(b.beep_frequency, 1234);  // left as it was
  }
}

}  // namespace
}  // namespace tools
