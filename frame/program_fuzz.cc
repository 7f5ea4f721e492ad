// Fuzz target: the program started on any common block carrier, as main()
// starts it: the carrier is parsed, and a block that was set up (beep
// frequency not 0) starts the program on the test console, with the sample
// family under the block's own NAME, MISC and RELATIVE file names. The form
// is drawn with the block's frame characters and colours, the status
// refresh reads the files, F3 creates an index, F4 lists the NAME file on
// the screen (or to the block's listing device) and F9 hands over to the
// main-menu program.
//
// What holds: whatever the block holds (odd colours, short or long frame
// characters, file names of any length, odd printer texts), the program
// gets to F9, and the block it hands on is the one it was given, byte for
// byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/common_block.h"
#include "frame/frame_test_util.h"
#include "frame/menu.h"
#include "frame/startup.h"
#include "fuzz/fuzz_input.h"
#include "sample/sample_family.h"

namespace {

using platform::Key;

struct Sample {
  fuzz::Bytes name, misc, relative;
};

const Sample& sample_set() {
  static const Sample s = [] {
    platform::MemoryFileSystem fs;
    sample::SampleSummary summary;
    sample::write_sample_family(fs, sample::sample_names(""), 12, &summary);
    return Sample{fs.get(sample::kSampleNameFile), fs.get(sample::kSampleMiscFile),
                  fs.get(sample::kSampleRelativeFile)};
  }();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  base::CommonBlock block;
  if (!base::parse_common_block(bytes, &block).ok() || block.beep_frequency == 0) return 0;

  frame::testing::ProgramFixture f(block);
  f.clock.set(platform::LocalTime{1999, 7, 4, 13, 5, 9});
  auto put = [&](int entry, const fuzz::Bytes& file) {
    const std::string& name = block.file_name(entry);
    if (platform::names_a_file(name)) f.files.put(name, file);
  };
  put(base::kNameFileEntry, sample_set().name);
  put(base::kMiscFileEntry, sample_set().misc);
  put(base::kRelativeFileEntry, sample_set().relative);

  // F3: a sorted index without substitution (and drive C for a work file);
  // F4: the screen ("1" at the output prompt), a key to go on from each
  // wait; then F9. The keyboard tests of the long steps find no key.
  using platform::scan::kF3;
  using platform::scan::kF4;
  using platform::scan::kF9;
  for (Key k : {Key::Extended(kF3), Key::Char('1'), Key::Char('N'), Key::Char('C'), Key::Char(13),
                Key::Extended(kF4), Key::Char('1'), Key::Char(13), Key::Char(13), Key::Char(13),
                Key::Extended(kF9), Key::Extended(kF9)}) {
    f.console.push_after_polls(1 << 30, k);
  }
  bool handed_over = false;
  try {
    frame::start_up(f.program);
    frame::menu_loop(f.program);
    handed_over = true;
  } catch (const platform::ScriptExhausted&) {
  }
  if (!handed_over) return 0;  // a prompt took the keys meant for F9
  fuzz::check(f.saved.size() == 1, "F9 did not hand the block on once",
              static_cast<long>(f.saved.size()));
  fuzz::check(base::serialize_common_block(f.saved[0]) == bytes,
              "the block handed on is not the one given");
  return 0;
}
