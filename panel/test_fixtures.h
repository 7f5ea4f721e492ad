// Shared by the panel tests: a test console, a form engine over the tests'
// common block (base/test_block.h) and memory files, with the opens as the
// main form meets them. The byte builders are files/test_fixtures.h's, and
// are reached through panel::testing as well.
#pragma once

#include <string>
#include <string_view>

#include "base/common_block.h"
#include "base/test_block.h"
#include "doubles/memory_file_system.h"
#include "doubles/test_console.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/relative_file.h"
#include "files/test_fixtures.h"
#include "forms/form_engine.h"
#include "panel/open_report.h"

namespace panel::testing {

using namespace files::testing;

using base::testing::kNormalAttr;
using base::testing::kValueAttr;
using base::testing::test_block;

// Everything an open needs: console, common block, form engine, files.
struct Env {
  platform::TestConsole console;
  base::CommonBlock block = test_block();
  forms::FormEngine form{console, block};
  platform::MemoryFileSystem fs;

  // Fills row 25 with `c` so that tests can see which columns were written.
  void fill_message_row(char c = 'x') {
    for (int col = 1; col <= 80; ++col) console.screen().put(25, col, c, kNormalAttr);
  }
  std::string row25() const { return console.row_text(25); }

  // The opens as the main form meets them: the silent open, then its
  // message on the message line.
  files::NameFile open_name(std::string_view name, bool key_pressed) {
    files::NameFile f = files::open_name_file(fs, name);
    report_open_failure(form, DataFileKind::kName, f.failure, name, key_pressed);
    return f;
  }
  files::MiscFile open_misc(std::string_view name, const files::FileStamp& stamp,
                            bool key_pressed) {
    files::MiscFile f = files::open_misc_file(fs, name, stamp);
    report_open_failure(form, DataFileKind::kMisc, f.failure, name, key_pressed);
    return f;
  }
  files::RelativeFile open_relative(std::string_view name, const files::FileStamp& stamp) {
    files::RelativeFile f = files::open_relative_file(fs, name, stamp);
    report_open_failure(form, DataFileKind::kRelative, f.failure, name, true);
    return f;
  }
};

// The open failure a message stands for, by its first word.
inline files::OpenFailure failure_of_message(std::string_view text) {
  using files::OpenFailure;
  if (text.starts_with("Unable")) return OpenFailure::kUnreadable;
  if (text.starts_with("Invalid")) return OpenFailure::kInvalid;
  if (text.starts_with("Unmatched")) return OpenFailure::kUnmatched;
  return OpenFailure::kNone;
}

}  // namespace panel::testing
