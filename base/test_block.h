// Shared by the tests of every folder: a common block with a distinct colour
// pair in every slot that the form uses, the double-line frame, and the
// usual file names, with the attributes that follow from its slots.
#pragma once

#include <cstdint>

#include "base/common_block.h"

namespace base::testing {

// Slot k's colours; the attributes follow from them (foreground in bits
// 0–3, background in bits 4–6).
inline constexpr std::uint8_t kNormalAttr = 0x17;   // slot 1: 7 on 1
inline constexpr std::uint8_t kValueAttr = 0x1E;    // slot 4: 14 on 1
inline constexpr std::uint8_t kHeadingAttr = 0x1F;  // slot 6: 15 on 1
inline constexpr std::uint8_t kTextAttr = 0x70;     // slot 8: 0 on 7
inline constexpr std::uint8_t kNumericAttr = 0x30;  // slot 9: 0 on 3
inline constexpr std::uint8_t kFrameAttr = 0x1B;    // slot 11: 11 on 1
inline constexpr int kBeepFrequency = 800;
inline constexpr int kBeepDuration = 3;

inline CommonBlock test_block() {
  CommonBlock b;
  b.beep_frequency = kBeepFrequency;
  b.beep_duration = kBeepDuration;
  b.frame_chars = "\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC";
  //              slot:  0  1  2  3  4   5  6   7  8  9  10  11
  b.foreground = {2, 7, 3, 4, 14, 5, 15, 6, 0, 0, 9, 11};
  b.background = {0, 1, 2, 3, 1, 4, 1, 5, 7, 3, 6, 1};
  b.printer_texts.assign(kMinPrinterTexts, "");
  b.file_names.assign(kMinFileNames, "");
  b.file_names[kNameFileEntry] = "NAME.DAT      ";
  b.file_names[kMiscFileEntry] = "MISC.DAT      ";
  b.file_names[kIndexFileEntry] = "INDEX.DAT     ";
  b.file_names[kRelativeFileEntry] = "RELATIVE.DAT  ";
  return b;
}

}  // namespace base::testing
