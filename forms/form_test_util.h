// Shared by the forms tests: a common block with a distinct colour pair in
// every slot, and a console that notes where the cursor stood each time the
// program waited for a key.
#pragma once

#include <cstdint>
#include <vector>

#include "base/common_block.h"
#include "platform/test_console.h"

namespace forms::test_util {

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

inline base::CommonBlock test_block() {
  base::CommonBlock b;
  b.beep_frequency = kBeepFrequency;
  b.beep_duration = kBeepDuration;
  b.frame_chars = "\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC";
  //              slot:  0  1  2  3  4   5  6   7  8  9  10  11
  b.foreground = {2, 7, 3, 4, 14, 5, 15, 6, 0, 0, 9, 11};
  b.background = {0, 1, 2, 3, 1, 4, 1, 5, 7, 3, 6, 1};
  b.printer_texts.assign(base::kMinPrinterTexts, "");
  b.file_names.assign(base::kMinFileNames, "");
  return b;
}

class RecordingConsole : public platform::TestConsole {
 public:
  struct Wait {
    int row;
    int col;
    bool cursor_visible;
  };

  platform::Key wait_key() override {
    waits_.push_back({screen().row(), screen().col(), screen().cursor_visible()});
    return TestConsole::wait_key();
  }
  const std::vector<Wait>& waits() const { return waits_; }

 private:
  std::vector<Wait> waits_;
};

}  // namespace forms::test_util
