// Fuzz target: the program at its main menu driven by any keys (one key per
// input byte, fuzz/fuzz_input.h), on the sample family with an INDEX file:
// F1 with file names typed in, F2 with the index field settings edited, F3
// and F4 with their prompts and their Esc, the field editor's keys, keys
// that mean nothing here; keys typed at a wait, and keys typed ahead that
// the long steps' keyboard tests find. The run ends at F9 or when the keys
// run out.
//
// What holds: the program never hangs or fails on keys; no work file or
// temporary file is left, whatever step the keys ran out in; the NAME, MISC
// and RELATIVE files are never written (unless the keys named one of them
// as the INDEX file, which F3 then replaces, as asked); and a block handed
// on at F9 is one the next program can read.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/common_block.h"
#include "doubles/fixed_clock.h"
#include "doubles/fixed_memory_budget.h"
#include "files/index_file.h"
#include "frame/frame_test_util.h"
#include "frame/menu.h"
#include "frame/startup.h"
#include "fuzz/fuzz_input.h"
#include "sample/sample_family.h"

namespace {

struct Sample {
  fuzz::Bytes name, misc, relative, index;
};

const Sample& sample_set() {
  static const Sample s = [] {
    platform::MemoryFileSystem fs;
    sample::SampleSummary summary;
    sample::write_sample_family(fs, sample::sample_names(""), 12, &summary);
    Sample out{fs.get(sample::kSampleNameFile),
               fs.get(sample::kSampleMiscFile),
               fs.get(sample::kSampleRelativeFile),
               {}};
    files::NameHeader h = files::decode_name_header(out.name.data());
    std::vector<std::int16_t> persons;
    for (int p = 1; p <= h.record_count; ++p) persons.push_back(static_cast<std::int16_t>(p));
    files::write_index_file(fs, "INDEX.DAT",
                            files::make_index_header(base::build_key_list(base::default_settings()),
                                                     false, h, files::DatePair{1999, 704}),
                            persons);
    out.index = fs.get("INDEX.DAT");
    return out;
  }();
  return s;
}

bool is_data_file(const std::string& name) {
  return name == "NAME.DAT" || name == "MISC.DAT" || name == "RELATIVE.DAT";
}

// The memory files, with the name of every INDEX file the program set out
// to write (the target of each new file made beside one).
class Files : public platform::FileSystem {
 public:
  explicit Files(platform::MemoryFileSystem& fs) : fs_(fs) {}
  bool exists(std::string_view name) override { return fs_.exists(name); }
  std::unique_ptr<platform::RecordFile> open(std::string_view name, int record_length,
                                             platform::Access access,
                                             platform::Status* status) override {
    return fs_.open(name, record_length, access, status);
  }
  platform::Status remove(std::string_view name) override { return fs_.remove(name); }
  std::unique_ptr<platform::TempFile> create_temp(std::string_view name, int record_length,
                                                  platform::Status* status) override {
    return fs_.create_temp(name, record_length, status);
  }
  using platform::FileSystem::create_beside;
  std::unique_ptr<platform::TempFile> create_beside(std::string_view target, int record_length,
                                                    platform::Status* status,
                                                    platform::Match match) override {
    index_targets.insert(platform::MemoryFileSystem::listed_name(target));
    return fs_.create_beside(target, record_length, status, match);
  }
  using platform::FileSystem::same_file;
  bool same_file(std::string_view a, std::string_view b, platform::Match a_match) override {
    return fs_.same_file(a, b, a_match);
  }
  std::unique_ptr<platform::TempFile> create_beside_path(std::string_view path, int record_length,
                                                         platform::Status* status) override {
    return fs_.create_beside_path(path, record_length, status);
  }
  std::set<std::string> index_targets;

 private:
  platform::MemoryFileSystem& fs_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  base::CommonBlock block = frame::testing::test_common_block();
  block.file_names[base::kNameFileEntry] = "NAME.DAT";
  block.file_names[base::kMiscFileEntry] = "MISC.DAT";
  block.file_names[base::kIndexFileEntry] = "INDEX.DAT";
  block.file_names[base::kRelativeFileEntry] = "RELATIVE.DAT";
  block.file_names[base::kListingDeviceEntry] = "LIST.TXT";
  platform::TestConsole console;
  platform::MemoryFileSystem memory_files;
  Files files(memory_files);
  platform::FixedClock clock(platform::LocalTime{1999, 7, 4, 13, 5, 9});
  frame::testing::FakeStarter starter;
  platform::FixedMemoryBudget memory(1L << 20);
  platform::MemoryOutputOpener output;
  std::vector<base::CommonBlock> saved;
  frame::Program program(frame::Services{console, files, clock, starter, memory, output,
                                         [&saved](const base::CommonBlock& b) {
                                           saved.push_back(b);
                                           return platform::Status::Ok();
                                         }},
                         block);
  memory_files.put("NAME.DAT", sample_set().name);
  memory_files.put("MISC.DAT", sample_set().misc);
  memory_files.put("RELATIVE.DAT", sample_set().relative);
  memory_files.put("INDEX.DAT", sample_set().index);
  // A key is typed at a wait for a key; after a byte from 224 to 239 the
  // next key is typed ahead, during a long step, and its keyboard tests
  // find it after 8 × (byte − 224) of them.
  int polls = -1;
  for (std::size_t i = 0; i < size; ++i) {
    const platform::Key key = fuzz::key_of_byte(data[i]);
    if (key.none()) {
      polls = 8 * (data[i] - 0xE0);
      continue;
    }
    console.push_after_polls(polls >= 0 ? polls : 1 << 30, key);
    polls = -1;
  }

  bool handed_over = false;
  try {
    frame::start_up(program);
    frame::menu_loop(program);
    handed_over = true;
  } catch (const platform::ScriptExhausted&) {
  }

  // Every file left is one of the four or an INDEX file that F3 wrote
  // (whatever name the keys gave it): a work file or a new INDEX file's
  // temporary name would be neither.
  for (const std::string& file : memory_files.names()) {
    fuzz::check(file == "INDEX.DAT" || is_data_file(file) || files.index_targets.count(file) > 0,
                "a work file or temporary file was left");
  }
  for (const std::string& file : memory_files.written()) {
    fuzz::check(!is_data_file(file) || files.index_targets.count(file) > 0,
                "a data file was written that was not named as the INDEX file");
  }
  fuzz::check(memory.held() == 0 || !handed_over, "sort memory not given back");
  if (handed_over) {
    fuzz::check(saved.size() == 1, "F9 did not hand the block on once");
    base::CommonBlock again;
    fuzz::check(base::parse_common_block(base::serialize_common_block(saved[0]), &again).ok(),
                "the block handed on does not read");
  }
  return 0;
}
