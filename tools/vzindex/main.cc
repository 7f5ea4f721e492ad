// vzindex: creates the INDEX file without the form, for scripts and batch
// work. It runs the same index creation as F3 on the main form, with a
// dialog of its own that answers from the command line.
//
//   vzindex [options]
//
// The options, their help and the usage are the table in main (--help
// prints it; man/vzindex.1 names the same options, tests/options_test.sh
// holds them together); --keys is read by base/key_list_text.h.
//
// The sort memory is ZIZUVIVE_SORT_MEMORY or what the system reports, as for
// the program. A progress bar goes to standard error when it is a terminal.
// Exit status (cli/exit_status.h): 0 the INDEX file was written; 1 it was
// not (the reason on standard error; the old INDEX file is unchanged); 2 a
// wrong command line or a damaged carrier; 3 the NAME, MISC or RELATIVE file
// cannot be used; standard output that cannot be written is 3 as well.
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/common_block.h"
#include "base/common_block_text.h"
#include "base/index_settings.h"
#include "base/key_list_text.h"
#include "cli/command_line.h"
#include "cli/family_options.h"
#include "cli/progress_bar.h"
#include "collation/unicode_text.h"
#include "files/index_file.h"
#include "files/name_file.h"
#include "files/output_guard.h"
#include "indexgen/create_index.h"
#include "platform/cleanup.h"
#include "platform/clock.h"
#include "platform/memory_budget.h"
#include "platform/posix_file_system.h"
#include "platform/standard_streams.h"
#include "tools/vzindex/batch_dialog.h"
#include "tools/vzindex/collated_order.h"

namespace {

constexpr const char* kCommand = "vzindex";
// The keys of base::default_settings() as --keys writes them.
constexpr const char* kDefaultKeysText = "surname,given,birth-ymd,id";

// The exit status of a creation that failed: a data file that cannot be
// used is one of the files read; the rest (the INDEX file, the work file,
// the memory) kept the INDEX file from being written.
int exit_status(const indexgen::CreateFailure& failure) {
  using What = indexgen::CreateFailure::What;
  const bool data_file = failure.file == indexgen::FailedFile::kName ||
                         failure.file == indexgen::FailedFile::kMisc ||
                         failure.file == indexgen::FailedFile::kRelative;
  const bool read = failure.what == What::kOpen || failure.what == What::kNoRecords;
  return data_file && read ? cli::kExitFiles : cli::kExitNotWritten;
}

int run(int argc, char** argv) {
  cli::FamilyOptions named;
  const std::optional<std::string>&name = named.name, &misc = named.misc, &index = named.index,
        &relative = named.relative;
  std::optional<std::string> keys, collate;
  std::optional<bool> substitution;
  vzindex::Answers answers;
  bool quiet = false;
  int kinds = 0;
  const auto text = [](std::optional<std::string>* out) {
    return [out](std::string_view v) {
      *out = std::string(v);
      return true;
    };
  };
  const auto kind = [&](bool relative_index, bool families) {
    return [&, relative_index, families](std::string_view) {
      ++kinds;
      if (relative_index) {
        answers.relative = true;
        answers.families = families;
      }
      return true;
    };
  };
  const auto substitute = [&substitution](bool on) {
    return [&substitution, on](std::string_view) {
      substitution = on;
      return true;
    };
  };
  const cli::CommandLine line{
      kCommand,
      "usage: vzindex [--common PATH] [--name FILE] [--misc FILE] [--index FILE]\n"
      "               [--relative-file FILE] [--sorted | --generations | --families]\n"
      "               [--keys LIST] [--substitute | --no-substitute] [--drive X]\n"
      "               [--collate LANG] [--quiet]\n",
      "Creates the INDEX file without the form, by the same index creation as F3\n"
      "in zizuvive, answering its questions from the command line.\n",
      23,
      cli::joined_rows(
          {cli::family_option_rows(&named,
                                   {"the common block carrier the file names come from\n"
                                    "(default: VORUZAZ_COMMON; without one the names\n"
                                    "NAME.DAT, MISC.DAT, INDEX.DAT, RELATIVE.DAT)",
                                    "a file name instead of the common block's", true, true}),
           {{"--sorted", "", "a sorted index (the default)", kind(false, false)},
            {"--generations", "", "a relative index, by generations", kind(true, false)},
            {"--families", "", "a relative index, by families", kind(true, true)},
            {"--keys", "LIST",
             "the sort key: fields in key order, separated by\n"
             "commas, from surname[:LEN], given[:LEN], birth-ymd,\n"
             "birth-mdy, marriage, death, sex, and id for the ID\n"
             "Number's direction (always last); :d after a field\n"
             "makes it descending (surname:12:d). Without it the\n"
             "settings of the existing INDEX file, or the defaults",
             text(&keys), "a value"},
            {"--substitute", "", "", substitute(true)},
            {"--no-substitute", "",
             "file wives under their husbands' surnames or not\n"
             "(default: as the existing INDEX file was made,\n"
             "otherwise not)",
             substitute(false)},
            {"--drive", "X",
             "the drive of the SORT workfile when the keys do not\n"
             "fit in memory (default C)",
             [&answers](std::string_view d) {
               if (d.size() != 1 || !std::isalpha(static_cast<unsigned char>(d[0]))) return false;
               answers.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(d[0])));
               return true;
             },
             "a value"},
            {"--collate", "LANG",
             "a sorted index with the surnames and given names in\n"
             "the alphabetical order of language LANG (sv, de, en,\n"
             "fr, ...) instead of their byte codes; the INDEX file\n"
             "is an ordinary one, only its order differs",
             text(&collate), "a value"},
            {"--quiet", "", "no progress bar and no closing line",
             [&quiet](std::string_view) { return quiet = true; }}}}),
      "The sort memory is ZIZUVIVE_SORT_MEMORY or what the system reports; it\n"
      "needs 6000 bytes and half a key at least (man vzindex). A progress bar as\n"
      "wide as the terminal goes to standard error when it is a terminal.\n"
      "\n"
      "Exit status: 0 the INDEX file was written; 1 it was not (the reason on\n"
      "standard error; the old INDEX file is unchanged); 2 a wrong command line,\n"
      "or a common block that is damaged or cannot be read; 3 the NAME, MISC or\n"
      "RELATIVE file cannot be used, or standard output cannot be written.\n",
      nullptr,
      false,
      "option "};
  if (auto done = cli::parse_command_line(line, argc, argv)) return *done;
  const auto usage = [&line](const std::string& what) { return cli::usage_error(line, what); };
  if (kinds > 1) return usage("choose one of --sorted, --generations, --families");
  if (answers.relative && (keys || substitution || collate)) {
    return usage("--keys, --substitute and --collate are for a sorted index");
  }
  std::unique_ptr<collation::Collation> collation;
  if (collate) {
    std::string refused;
    collation = collation::Collation::open(*collate, &refused);
    if (!collation) return usage("--collate: " + refused);
  }

  base::CommonBlock block = base::default_common_block();
  std::string carrier_path, refused;
  if (!cli::load_carrier(kCommand, named.common, &block, &carrier_path, &refused)) {
    cli::print_error(kCommand, refused);
    return cli::kExitBadCarrier;
  }
  if (name) base::store_file_name(&block, base::kNameFileEntry, *name);
  if (misc) base::store_file_name(&block, base::kMiscFileEntry, *misc);
  if (index) base::store_file_name(&block, base::kIndexFileEntry, *index);
  if (relative) base::store_file_name(&block, base::kRelativeFileEntry, *relative);
  // Names given as options are used as typed, not cut to the form's width.
  const std::string name_file = name ? *name : block.file_name(base::kNameFileEntry);
  const std::string misc_file = misc ? *misc : block.file_name(base::kMiscFileEntry);
  const std::string index_file = index ? *index : block.file_name(base::kIndexFileEntry);
  const std::string relative_file =
      relative ? *relative : block.file_name(base::kRelativeFileEntry);

  platform::install_fatal_signal_handlers();
  platform::PosixFileSystem files;
  // The INDEX file is never written over a file it is made from, nor the
  // carrier (index creation refuses it too; here it is said in the
  // command's own words before anything is read).
  const std::array<files::RunInput, 4> inputs = {{
      {files::InputKind::kName, name_file},
      {files::InputKind::kMisc, misc_file},
      {files::InputKind::kRelative, relative_file},
      {files::InputKind::kCommonBlock, carrier_path},
  }};
  // An INDEX file named by --index is made under exactly that name; the
  // common block's is found as the program finds it.
  const platform::Match index_match = index ? platform::Match::kExact : platform::Match::kAnyCase;
  if (const auto input = files::input_under(files, index_file, inputs, index_match)) {
    cli::print_error(kCommand, files::refusal_text(index_file, *input));
    return cli::kExitNotWritten;
  }
  platform::SystemClock clock;
  platform::SystemMemoryBudget memory = platform::SystemMemoryBudget::from_environment();

  base::IndexSettings settings = base::default_settings();
  if (keys) {
    if (auto refused = base::parse_key_list(*keys, &settings)) return usage("--keys: " + *refused);
  } else if (!answers.relative && (!index || platform::exists_as_given(index_file))) {
    const files::IndexFile existing = files::read_index_header(files, index_file);
    if (existing.failure == files::OpenFailure::kNone && existing.header.key_list.count > 0) {
      base::settings_from_key_list(existing.header.key_list, &settings);
      if (!substitution) substitution = existing.header.substitution;
    } else if (existing.failure != files::OpenFailure::kNone &&
               existing.status.code() != platform::Status::Code::kNotFound) {
      // An INDEX file is there but tells nothing: the defaults are not
      // passed off silently as its settings.
      const std::string why = existing.status.naming(platform::name_proper(index_file)).message();
      cli::print_error(kCommand, why + ": its settings cannot be read; using the default keys (" +
                                     kDefaultKeysText + ")" +
                                     (substitution ? "" : " without substitution"));
    }
  }
  answers.substitution = substitution.value_or(false);

  vzindex::BatchDialog dialog(answers);
  cli::ProgressBar bar(cli::ProgressBar::standard_error());
  if (!quiet && platform::standard_error_is_terminal()) dialog.follow_with(&bar);
  const indexgen::Context context{dialog, files, clock, memory};
  indexgen::CreateRequest request;
  request.name_file = name_file;
  request.misc_file = misc_file;
  request.index_file = index_file;
  request.index_match = index_match;
  request.relative_file = relative_file;
  request.carrier = carrier_path;
  request.settings = settings;
  // The collation's ranks come from a reading of the NAME file of its own;
  // a NAME file that cannot be read is left to the index creation to report.
  std::unique_ptr<vzindex::CollatedOrder> collated;
  if (collation) {
    files::NameFile name_for_ranks = files::open_name_file(files, name_file);
    if (name_for_ranks.file) {
      collated = std::make_unique<vzindex::CollatedOrder>(
          *collation, base::build_key_list(settings), name_for_ranks);
      request.text_order = collated.get();
    }
  }
  const indexgen::CreateResult result = indexgen::create_index(context, request);
  bar.end();

  if (result.outcome == platform::Outcome::kCompleted) {
    if (!quiet) {
      std::printf("%s written\n", platform::name_proper(index_file).c_str());
    }
    return cli::kExitWritten;
  }
  std::string why =
      answers.relative ? "the relative index could not be made" : "the index was not made";
  if (dialog.failure()) why = dialog.failure()->status.message();
  cli::print_error(kCommand, why);
  return dialog.failure() ? exit_status(*dialog.failure()) : cli::kExitNotWritten;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::run_command(kCommand, argc, argv, run);
}
