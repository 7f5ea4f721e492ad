/*
 * Tests the carrier round trip, the reasons given for damaged carriers, the storing of file names
 * and the page settings, all on data built in memory. CarrierBuilder appends fields without
 * checking them, so it can build a malformed carrier as easily as a good one. good_carrier is the
 * valid base that the damage cases cut or overwrite, and the expected values depend on its numbers
 * and sizes.
 */
#include "base/common_block.h"

#include <gtest/gtest.h>

namespace base {
namespace {

// A carrier assembled byte by byte.
struct CarrierBuilder {
  std::string bytes = "VZCB";
  CarrierBuilder& u16(unsigned v) {
    bytes.push_back(static_cast<char>(v & 0xFF));
    bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    return *this;
  }
  CarrierBuilder& text(std::string_view s) {
    u16(static_cast<unsigned>(s.size()));
    bytes.append(s);
    return *this;
  }
  // Values count up from `value`, so neighbouring slots differ and a lookup that is off by one
  // shows: numbers(13, 100) leaves 112 in slot 12.
  CarrierBuilder& numbers(unsigned count, unsigned value) {
    u16(count);
    for (unsigned i = 0; i < count; ++i) u16(value + i);
    return *this;
  }
  CarrierBuilder& texts(unsigned count, std::string_view s) {
    u16(count);
    for (unsigned i = 0; i < count; ++i) text(s);
    return *this;
  }
};

std::string good_carrier(std::string_view further = "") {
  CarrierBuilder b;
  b.u16(1).u16(880).u16(3).u16(0xBEEF).text("\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC");
  // Twelve foreground colours are exactly the minimum and thirteen background colours one more, so
  // slot 12 exists in the background array only.
  b.numbers(12, 0).numbers(13, 100).texts(5, "P").texts(15, "NAME.DAT      ");
  b.bytes.append(further);
  return b.bytes;
}

TEST(CommonBlock, ParsesEveryMemberAndKeepsTheRestByteForByte) {
  // The explicit length of 7 is needed: the bytes start with a zero, at which a plain C string
  // would end.
  const std::string further("\x00\x01\xFFtail", 7);
  const std::string bytes = good_carrier(further);
  CommonBlock b;
  const platform::Status s = parse_common_block(bytes, &b);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(b.beep_frequency, 880);
  EXPECT_EQ(b.beep_duration, 3);
  // As an i16 this member is negative, so it is cast back to compare the bits.
  EXPECT_EQ(static_cast<std::uint16_t>(b.third), 0xBEEF);
  EXPECT_EQ(b.frame_chars.size(), 8u);
  EXPECT_EQ(b.slot_foreground(11), 11);
  EXPECT_EQ(b.slot_background(12), 112);
  EXPECT_EQ(b.slot_foreground(12), 0);  // beyond the array
  EXPECT_EQ(b.file_name(kIndexFileEntry), "NAME.DAT      ");
  EXPECT_EQ(b.file_name(99), "");
  EXPECT_EQ(b.further, further);
  EXPECT_EQ(serialize_common_block(b), bytes);
}

TEST(CommonBlock, ChangedFileNameLeavesEveryOtherByteInPlace) {
  const std::string bytes = good_carrier("REST");
  CommonBlock b;
  ASSERT_TRUE(parse_common_block(bytes, &b).ok());
  store_file_name(&b, kMiscFileEntry, "MISC.DAT");
  const std::string out = serialize_common_block(b);
  // Stops the test on a size mismatch, because the loop below indexes both strings up to
  // out.size().
  ASSERT_EQ(out.size(), bytes.size());
  int differing = 0;
  for (std::size_t i = 0; i < out.size(); ++i) differing += out[i] != bytes[i];
  EXPECT_EQ(differing, 4);  // "NAME" became "MISC"; ".DAT" and the padding stay
}

TEST(CommonBlock, DamagedCarriersAreRefusedWithAReason) {
  const std::string good = good_carrier();
  struct Case {
    std::string bytes;
    std::string reason;
  };
  CarrierBuilder few_colours;
  // Eleven colours, all readable: the carrier fails on the minimum of 12, not on truncation.
  few_colours.u16(1).u16(1).u16(1).u16(0).text("12345678").numbers(11, 0);
  CarrierBuilder few_names;
  few_names.u16(1).u16(1).u16(1).u16(0).text("12345678").numbers(12, 0).numbers(12, 0);
  few_names.texts(5, "").texts(14, "X");
  CarrierBuilder long_text;
  // The frame characters claim 500 bytes and only 5 follow.
  long_text.u16(1).u16(1).u16(1).u16(0).u16(500).bytes.append("short");
  // The cuts are chosen by offset. Nine bytes hold the magic (4), the version (2), the frequency
  // (2) and half of the duration. Dropping the last 3 bytes leaves 11 of the 14 that the last file
  // name announces. "VZCB" with a single byte after it has no complete version, which gets the
  // same reason as a wrong one.
  const Case cases[] = {
      {"", "not a carrier: it does not start with VZCB"},
      {"VZCA" + good.substr(4), "not a carrier: it does not start with VZCB"},
      {"VZCB\x02", "unknown format version"},
      {std::string("VZCB\x02\x00", 6) + good.substr(6), "unknown format version"},
      {good.substr(0, 9), "beep members truncated"},
      {long_text.bytes, "frame characters truncated"},
      {few_colours.bytes, "too few foreground colours"},
      {few_names.bytes, "too few file names"},
      {good.substr(0, good.size() - 3), "file names truncated"},
  };
  for (const Case& c : cases) {
    CommonBlock b;
    const platform::Status s = parse_common_block(c.bytes, &b);
    EXPECT_EQ(s.code(), platform::Status::Code::kDamaged) << c.reason;
    EXPECT_EQ(s.message(), c.reason);
  }
}

TEST(CommonBlock, StoreFileNameKeepsTheEntryWidth) {
  CommonBlock b;
  // Entry 4 is 3 wide, so "LONGERNAME" is cut to "LON"; entry 2 is 14 wide, so "NEW" gets 11
  // spaces.
  b.file_names = {"SCRN:", "", "NAME.DAT      ", "", "ABC"};
  store_file_name(&b, 2, "NEW");
  store_file_name(&b, 4, "LONGERNAME");
  store_file_name(&b, 9, "IGNORED");  // no such entry
  EXPECT_EQ(b.file_names[2], "NEW           ");
  EXPECT_EQ(b.file_names[4], "LON");
  EXPECT_EQ(b.file_names.size(), 5u);
}

TEST(PageSettings, WidthIsCappedAndShortTextsGetDefaults) {
  struct Case {
    std::string text;
    int width, length;
  };
  // Covers a width above the cap, one exactly at it, a length of 255 that stays uncapped, and
  // texts lacking both characters or just the fourth.
  const Case cases[] = {
      {std::string("ab") + char(200) + char(90), 132, 90},
      {std::string("ab") + char(132) + char(66), 132, 66},
      {std::string("ab") + char(80) + char(255), 80, 255},
      {"ab", 80, 66},
      {std::string("ab") + char(100), 100, 66},
  };
  for (const Case& c : cases) {
    CommonBlock b;
    b.printer_texts.assign(kMinPrinterTexts, "");
    b.printer_texts[0] = c.text;
    int w = 0, l = 0;
    page_settings(b, &w, &l);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(l, c.length);
  }
}

}  // namespace
}  // namespace base
