// Fuzz target: the common block carrier as the program parses it at start-up.
// Whatever the bytes, the parse ends with a block or a Damaged status; a
// block that was parsed serializes to the very bytes it came from (the
// carrier's further members included), so that F9 hands the next program
// what this one was given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/common_block.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  base::CommonBlock block;
  block.frame_chars = "unchanged";
  const platform::Status s = base::parse_common_block(bytes, &block);
  if (!s.ok()) {
    fuzz::check(block.frame_chars == "unchanged", "a refused carrier changed the block");
    return 0;
  }
  fuzz::check(block.foreground.size() >= base::kMinColourSlots, "too few foreground colours");
  fuzz::check(block.background.size() >= base::kMinColourSlots, "too few background colours");
  fuzz::check(block.printer_texts.size() >= base::kMinPrinterTexts, "too few printer texts");
  fuzz::check(block.file_names.size() >= base::kMinFileNames, "too few file names");
  fuzz::check(base::serialize_common_block(block) == bytes, "the carrier does not serialize back");

  int width = 0, length = 0;
  base::page_settings(block, &width, &length);
  fuzz::check(width >= 0 && width <= base::kMaxPageWidth, "page width", width);
  for (int slot = 0; slot < 16; ++slot) {
    (void)block.slot_foreground(slot);
    (void)block.slot_background(slot);
  }
  for (int entry = -1; entry < 20; ++entry) (void)block.file_name(entry);
  base::store_file_name(&block, base::kNameFileEntry, "C:NAME.DAT");
  return 0;
}
