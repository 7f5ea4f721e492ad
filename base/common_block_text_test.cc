/*
 * Checks the readable form in both directions: printed blocks must read back to the same carrier,
 * and hand-written settings must land in the right members. Blocks are mostly compared through
 * serialize_common_block, which covers all the members in one comparison. The remaining tests fix
 * the code page conversion, the exact wording of the refusals and the rule that a refused text
 * leaves the block alone.
 */
#include "base/common_block_text.h"

#include <gtest/gtest.h>

namespace base {
namespace {

using base::CommonBlock;

TEST(CommonBlockText, PrintedSettingsReadBackToTheSameCarrier) {
  CommonBlock b = default_common_block();
  b.third = -2;
  // The length is passed because the text ends in a null byte, which would otherwise be lost. The
  // backslash followed by x would read back as an escape if quote() did not double the backslash.
  b.printer_texts[1] = std::string("\x1B\"\\x\x00", 5);
  b.further = std::string("\x00\"\\x", 4);
  CommonBlock again;
  const platform::Status s = parse_common_block_text(common_block_text(b), &again);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(base::serialize_common_block(again), base::serialize_common_block(b));
}

// Carriers as large as their 16-bit counts allow are accepted by the
// program, so their printed form must read back too.
TEST(CommonBlockText, LargestCarriersReadBackToTheSameCarrier) {
  // Each case alters a fresh default block, so the sizes are tested one at a time.
  struct Case {
    const char* what;
    void (*grow)(CommonBlock*);
  };
  const Case cases[] = {
      {"65535 colour slots",
       [](CommonBlock* b) {
         b->foreground.assign(0xFFFF, 3);
         b->background.assign(0xFFFF, 5);
         // The last entry is 65534, the highest number a "colour" line accepts; a distinct
         // negative value there shows that it is not lost.
         b->foreground.back() = -7;
       }},
      {"more foreground colours than background ones",
       [](CommonBlock* b) {
         // Unequal lengths need the two-number form, "slots 65535 300".
         b->foreground.assign(0xFFFF, 2);
         b->background.assign(300, 1);
       }},
      {"3000 printer texts", [](CommonBlock* b) { b->printer_texts.assign(3000, "\x1B@"); }},
      {"65535 file names and a text of 65535 bytes",
       [](CommonBlock* b) {
         b->file_names.resize(0xFFFF);
         b->file_names.back() = "LAST.DAT";
         // Each of these bytes prints as the four characters \x1B, so the quoted text is 262140
         // characters long and still within the limit, which counts stored bytes.
         b->printer_texts[2] = std::string(0xFFFF, '\x1B');
       }},
  };
  for (const Case& c : cases) {
    CommonBlock b = default_common_block();
    c.grow(&b);
    const std::string carrier = base::serialize_common_block(b);
    CommonBlock parsed;
    // Reading the carrier first proves that the block is one the program accepts, and so one whose
    // printed form has to read back.
    ASSERT_TRUE(base::parse_common_block(carrier, &parsed).ok()) << c.what;
    CommonBlock again;
    const platform::Status s = parse_common_block_text(common_block_text(parsed), &again);
    ASSERT_TRUE(s.ok()) << c.what << ": " << s.message();
    // Compared as a plain condition: a failure names the case instead of printing two carriers of
    // many thousand bytes.
    EXPECT_TRUE(base::serialize_common_block(again) == carrier) << c.what;
  }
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
  // 12 and not the 16 of the defaults: the single colour line replaced the default lists, and slot
  // 4 did not make the new ones grow.
  EXPECT_EQ(b.foreground.size(), static_cast<std::size_t>(base::kMinColourSlots));
  // Nine characters and five spaces make the field width of 14; entry 0 below is no form field and
  // stays unpadded.
  EXPECT_EQ(b.file_name(base::kIndexFileEntry), "c:index.x     ");
  EXPECT_EQ(b.file_name(base::kListingDeviceEntry), "LPT1:");
  EXPECT_EQ(b.file_names.size(), static_cast<std::size_t>(base::kMinFileNames));
  EXPECT_EQ(b.frame_chars, default_common_block().frame_chars);
}

TEST(CommonBlockText, TextsAreWrittenAndReadInUtf8AsCodePage437) {
  // Typed in UTF-8, stored in code page 437; \xHH is a byte as it stands.
  CommonBlock b;
  platform::Status s = parse_common_block_text(
      "file 2 \"M\u00fcller.DAT\"\n"
      "file 4 \"\\x81ber.DAT\"\n"
      "frame \"\u2554\u2550\u2557\u2551\u2551\u255a\u2550\u255d\"\n"
      "printer 1 \"\\x1B@\u00df\"\n",
      &b);
  ASSERT_TRUE(s.ok()) << s.message();
  // The u with umlaut is two bytes in UTF-8 but one here, so the name has 10 bytes and gets 4
  // spaces. Padding counted on the typed bytes would come out one short.
  EXPECT_EQ(b.file_name(base::kNameFileEntry), "M\x81ller.DAT    ");
  // The literal is split because b and e are hex digits and would be taken into the \x81 escape.
  EXPECT_EQ(b.file_name(base::kMiscFileEntry),
            "\x81"
            "ber.DAT      ");
  EXPECT_EQ(b.frame_chars, default_common_block().frame_chars);
  EXPECT_EQ(b.printer_texts[1], "\x1B@\xE1");
  // Printed back: characters in UTF-8, \xHH only for the bytes without a
  // printable character (controls, 127, 255).
  const std::string text = common_block_text(b);
  EXPECT_NE(text.find("file 2 \"M\u00fcller.DAT    \"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("frame \"\u2554\u2550\u2557\u2551\u2551\u255a\u2550\u255d\"\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("printer 1 \"\\x1B@\u00df\"\n"), std::string::npos) << text;
  // Four edge bytes: 0, 127 and 255 must stay escapes, while 254 is the last byte with a printable
  // character, the black square.
  b.printer_texts[2] = std::string("\x00\x7F\xFF\xFE", 4);
  EXPECT_NE(common_block_text(b).find("printer 2 \"\\x00\\x7F\\xFF\u25a0\"\n"), std::string::npos);
  // Every byte reads back as itself.
  std::string all;
  // All 256 values in one text, including the quote, the backslash and the line feed, which would
  // end the text or its line if written bare.
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  b.printer_texts[3] = all;
  CommonBlock again;
  s = parse_common_block_text(common_block_text(b), &again);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(again.printer_texts[3], all);
}

TEST(CommonBlockText, BadLinesAreRefusedWithTheirNumber) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"beep 440\n", "line 1: cannot read \"beep 440\""},
      {"\nframe \"abc\n", "line 2: unterminated text"},
      {"slots 3\n", "line 1: cannot read \"slots 3\""},
      // Beyond what the carrier's 16-bit counts and lengths can hold.
      {"slots 65536\n", "line 1: cannot read \"slots 65536\""},
      {"file 65535 \"X\"\n", "line 1: cannot read \"file 65535 \"X\"\""},
      {"colour 65535 1 1\n", "line 1: cannot read \"colour 65535 1 1\""},
      // A character that code page 437 lacks, and bytes that are not UTF-8.
      {"beep 440 5\nfile 2 \"\u20acuro.DAT\"\n",
       "line 2: \"\u20ac\" (U+20AC) has no code in code page 437"},
      {"file 2 \"M\x81ller\"\n",
       "line 1: a text that is not UTF-8 (byte 81); write \\x81 for a byte"},
      {"file 2 \"\xC3\"\n", "line 1: a text that is not UTF-8 (byte C3); write \\xC3 for a byte"},
  };
  // 65536 characters, one more than a 16-bit length can hold.
  const std::string long_text = "printer 1 \"" + std::string(0x10000, 'x') + "\"\n";
  CommonBlock unchanged = default_common_block();
  const platform::Status too_long = parse_common_block_text(long_text, &unchanged);
  EXPECT_EQ(too_long.message(), "line 1: a text longer than 65535 bytes");
  for (const auto& c : cases) {
    CommonBlock b = default_common_block();
    // Neither the default 800 nor the 440 that one case sets on a good line before its bad one, so
    // a partly applied text would show.
    b.beep_frequency = 1234;
    const platform::Status s = parse_common_block_text(c.text, &b);
    EXPECT_EQ(s.code(), platform::Status::Code::kDamaged) << c.text;
    EXPECT_EQ(s.message(), c.message);
    EXPECT_EQ(b.beep_frequency, 1234);  // left as it was
  }
}

}  // namespace
}  // namespace base
