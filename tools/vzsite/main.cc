// vzsite: the whole family as a static website, a folder of pages that
// opens from the disk or any web server (site/family_site.h).
//
//   vzsite [--common PATH] [--name FILE] [--misc FILE] [--relative-file FILE]
//          [--title TEXT] [--collate LANG] [--private] [--force] -o DIR
//
// The site is written into a fresh folder beside DIR and then put in its
// place at once, so that a run cut short leaves the old site or the new
// one whole. Only a folder this command wrote (it holds the marker file
// .vzsite) is replaced, and only with --force; an empty folder is filled.
//
// Exit statuses: 0 written; 1 the site could not be written, or DIR is
// not a site of this command (or is one of the files read, or holds them);
// 2 bad usage, or a common block that cannot be used; 3 the NAME or MISC
// file cannot be used; 4 written, with warnings (records the files
// announce and do not hold, a RELATIVE file or tree that cannot be used).
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/family_options.h"
#include "cli/progress_bar.h"
#include "collation/unicode_text.h"
#include "family/family_descent.h"
#include "family/family_files.h"
#include "files/relative_file.h"
#include "platform/clock.h"
#include "platform/document_environment.h"
#include "platform/folder_swap.h"
#include "platform/posix_file_system.h"
#include "platform/standard_streams.h"
#include "site/family_site.h"

namespace {

constexpr const char* kCommand = "vzsite";

struct Options {
  std::string output;
  std::string title = "Family tree";
  std::string language = "en";
  cli::FamilyOptions files;
  bool private_site = false;
  bool force = false;
  bool quiet = false;
};

// The date of writing: SOURCE_DATE_EPOCH's (in UTC), else today.
platform::LocalTime written_date() {
  if (const std::optional<long long> epoch = platform::source_date_epoch()) {
    const std::time_t t = static_cast<std::time_t>(*epoch);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  }
  platform::SystemClock clock;
  return clock.now();
}

// Removes the fresh folder after a failure, saying why it failed.
int failed(const std::string& fresh, const std::string& why) {
  cli::print_error(kCommand, why);
  if (!fresh.empty()) static_cast<void>(platform::remove_tree(fresh));
  return cli::kExitNotWritten;
}

}  // namespace

namespace {

int run(int argc, char** argv) {
  Options o;
  const auto set = [](bool* flag) { return [flag](std::string_view) { return *flag = true; }; };
  cli::CommandLine line{
      kCommand,
      "usage: vzsite [--common PATH] [--name FILE] [--misc FILE] [--relative-file FILE]\n"
      "              [--title TEXT] [--collate LANG] [--private] [--force] -o DIR\n",
      "Writes the whole family as a static website in the folder DIR: a home page\n"
      "with the trees, the surnames and a search, a page for each person and for\n"
      "each tree (its chart and register), and all names by initial. The pages\n"
      "open from the disk or any web server and fetch nothing from elsewhere.\n",
      23,
      {{"-o, --output", "DIR",
        "write the site into the folder DIR (written beside\n"
        "it, then put in its place whole)",
        [&o](std::string_view v) { return !(o.output = v).empty(); }, "a DIR"},
       {"--title", "TEXT", "the site's title (default: Family tree)",
        [&o](std::string_view v) { return !(o.title = v).empty(); }, "a TEXT"},
       {"--collate", "LANG", "the order of the surnames, of language LANG\n(default: en)",
        [&o](std::string_view v) { return !(o.language = v).empty(); }, "a language code"},
       {"--private", "",
        "show the persons who may be living as \"Living\",\n"
        "without dates (man vzsite)",
        set(&o.private_site)},
       {"--force", "", "replace DIR when it is a site vzsite wrote", set(&o.force)},
       {"--quiet", "", "no progress bar", set(&o.quiet)}},
      "SOURCE_DATE_EPOCH, when set, is the date of writing the home page shows, so\n"
      "that the same files give the same bytes.\n"
      "\n"
      "Exit status: 0 written; 1 the site could not be written, or DIR is not a\n"
      "site vzsite wrote, or it is or holds one of the files read; 2 a wrong\n"
      "command line, or a common block that is damaged or cannot be read; 3 the\n"
      "NAME or MISC file cannot be used; 4 written, with a warning on standard\n"
      "error for each run of records that a file announces and does not hold, or\n"
      "for a RELATIVE file or tree that cannot be used.\n"};
  for (cli::Option& row : cli::family_option_rows(&o.files)) line.options.push_back(row);
  if (auto done = cli::parse_command_line(line, argc, argv)) return *done;
  const auto usage = [&line](const std::string& what) { return cli::usage_error(line, what); };
  if (o.output.empty()) return usage("name the site's folder: -o DIR");
  std::string refused;
  std::unique_ptr<collation::Collation> collation =
      collation::Collation::open(o.language, &refused);
  if (!collation) return usage("--collate " + o.language + ": " + refused);

  platform::PosixFileSystem fs;
  family::FamilyNames names;
  if (const int no = cli::names_for_output(kCommand, fs, o.files, o.output, &names)) return no;
  switch (platform::path_kind(o.output)) {
    case platform::PathKind::kNothing:
      break;
    case platform::PathKind::kOther:
      cli::print_error(kCommand, o.output + " is not a folder; it is left as it is");
      return cli::kExitNotWritten;
    case platform::PathKind::kFolder:
      if (platform::path_kind(o.output + "/" + std::string(site::kSiteMarker)) ==
          platform::PathKind::kNothing) {
        if (!platform::folder_empty(o.output)) {
          cli::print_error(kCommand, o.output +
                                         " is a folder that vzsite did not write; it is left "
                                         "as it is");
          return cli::kExitNotWritten;
        }
      } else if (!o.force) {
        cli::print_error(kCommand, o.output + " holds a site already; --force replaces it");
        return cli::kExitNotWritten;
      }
      for (const std::string* f : {&names.name, &names.misc, &names.relative}) {
        if (platform::lies_within(*f, o.output)) {
          cli::print_error(kCommand, o.output + " holds " + *f +
                                         ", a file the site is made from; it is left as it is");
          return cli::kExitNotWritten;
        }
      }
      break;
  }

  family::FamilyFiles family;
  std::vector<std::string> warnings;
  std::string error;
  files::FileStamp stamp;
  if (family::load_people(fs, names, &family, &warnings, &error, &stamp) !=
      family::FamilyLoad::kLoaded) {
    cli::print_error(kCommand, error);
    return cli::kExitData;
  }
  files::RelativeHeader relative_header;
  files::RelativeRecords records;
  files::RelativeFile relative = files::open_relative_file(fs, names.relative, stamp);
  platform::Status s = relative.file ? platform::Status::Ok() : relative.status;
  if (s.ok()) {
    relative_header = relative.header;
    s = family::descent_pairs(relative, &family.descent, &warnings, &family.tree_members);
    if (s.ok()) s = files::read_relative_records(*relative.file, &records);
  }
  relative.file.reset();  // all of it is read: its bytes go
  if (!s.ok()) {
    warnings.push_back(family::file_message(names.relative, s) + "; the site has no trees");
    family.descent.clear();
    family.tree_members.clear();
    records.clear();
  } else {
    family.trees_read = true;
  }

  site::SiteOptions options;
  options.title = o.title;
  options.written = written_date();
  if (o.private_site) {
    // Without an update date, the date of writing: the same files and
    // SOURCE_DATE_EPOCH hide the same persons.
    const files::DatePair reference = family::privacy_reference(family.update, options.written);
    options.hidden = family::living_persons(family, reference);
    family::hide_living(&family, options.hidden);
  }
  const std::vector<site::SiteTree> trees =
      family.trees_read ? site::site_trees(relative_header, records, family, &warnings)
                        : std::vector<site::SiteTree>{};
  for (const std::string& w : warnings) cli::print_error(kCommand, w);

  collation::Folder folder;
  site::SiteText text;
  text.fold = [&folder](std::string_view t) { return folder.fold(t); };
  text.letters = [&folder](std::string_view t) { return folder.letters(t); };
  text.sort_key = [&collation](std::string_view t) { return collation->sort_key(t); };
  const site::FamilySite site(family, trees, options, text,
                              [&](const site::SiteTree& tree, const family::FamilyLinks& links) {
                                return site::site_chart(relative_header, records, family, tree,
                                                        links);
                              });

  std::string fresh;
  platform::HeldFolders held;
  s = platform::make_folder_beside(o.output, &fresh, &held);
  if (!s.ok()) return failed("", s.message());
  cli::ProgressBar bar(cli::ProgressBar::standard_error());
  const bool show = !o.quiet && platform::standard_error_is_terminal();
  s = site.write_site(
      [&](const std::string& sub) { return platform::make_folder(fresh + "/" + sub); },
      [&](const std::string& path, const std::function<void(const site::Pieces&)>& make) {
        platform::NewFileWriter file(fresh + "/" + path);
        make([&file](std::string_view piece) { file.add(piece); });
        return file.finish();
      },
      [&](long done, long total) {
        if (show) bar.progress("writing", done, total);
      });
  if (show) bar.end();
  if (s.ok()) s = platform::sync_file_system(fresh);
  if (!s.ok()) return failed(fresh, s.message());
  std::string old;
  s = platform::put_in_place(fresh, o.output, &old, &held);
  if (!s.ok()) return failed(fresh, s.message());
  if (!old.empty()) {
    s = platform::remove_tree(old);
    if (!s.ok()) cli::print_error(kCommand, "the old site is left in " + old + ": " + s.message());
  }
  // What killed runs left beside the site, now that it holds the new one.
  platform::remove_leftovers_beside(o.output, site::kSiteMarker);
  return warnings.empty() ? cli::kExitWritten : cli::kExitWarnings;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::run_command(kCommand, argc, argv, run);
}
