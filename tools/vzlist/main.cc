// vzlist: the indexed listing of F4 without the form, written to standard
// output or a file, for printing, scripts and spreadsheets.
//
//   vzlist [options]
//
// The options, their help and the usage are the table in main (--help
// prints it; man/vzlist.1 names the same options, tests/options_test.sh
// holds them together).
//
// A report that the print spooler took as a job is named on standard error:
// "vzlist: LPT1: print job office-12".
//
// The report is the one F4 sends to the listing device, byte for byte:
// printer texts 1, 2 and 3, the heading, one line per person with its line
// end (printer text 3), page breaks (printer texts 4 and 3 and the heading
// again), printer text 4 at the end. Without a common block printer texts
// 1 and 2 are empty, text 3 is CR LF and text 4 a form feed.
//
// The listing itself is listing/batch_listing.h's.
//
// Exit statuses (cli/exit_status.h): 0 written; 1 the output could not be
// opened or written, or is one of the inputs; 2 bad usage or an unusable
// carrier; 3 the NAME, MISC or INDEX file is missing or not usable (the
// INDEX file of another NAME file or partial too), or standard output
// cannot be written; 4 written, but entries are missing from the INDEX
// file or name no person the NAME file holds.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/common_block.h"
#include "base/common_block_text.h"
#include "base/date_forms.h"
#include "base/format.h"
#include "cli/command_line.h"
#include "cli/family_options.h"
#include "files/file_status.h"
#include "files/index_file.h"
#include "files/output_guard.h"
#include "listing/batch_listing.h"
#include "listing/report_data.h"
#include "listing/report_run.h"
#include "pdf/text_pages.h"
#include "platform/document_environment.h"
#include "platform/output_cups.h"
#include "platform/output_posix.h"
#include "platform/posix_file_system.h"
#include "platform/standard_streams.h"

namespace {

struct Options {
  std::string output;  // empty: standard output
  bool csv = false;
  bool utf8 = false;
  bool cp437 = false;
  bool pdf = false;
  std::optional<pdf::PageSize> paper;
  cli::FamilyOptions files;  // --common, --name, --misc, --index
  std::optional<int> page_width, page_length;
  bool partial = false;
};

constexpr const char* kCommand = "vzlist";
// -o cups:QUEUE prints on that queue of the print spooler.
constexpr std::string_view kSpoolerPrefix = "cups:";

// Standard output as an output channel. A failure is said as every command
// says it (cli::print_standard_output_error), once.
class StandardOutput final : public platform::OutputChannel {
 public:
  platform::Status write(std::string_view bytes) override {
    errno = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
      return failed();
    return platform::Status::Ok();
  }
  platform::Status close() override {
    errno = 0;
    if (std::fflush(stdout) != 0) return failed();
    return platform::Status::Ok();
  }

 private:
  static platform::Status failed() {
    cli::print_standard_output_error(kCommand, errno);
    return platform::Status::IoError("standard output", "write failed");
  }
};

// The report kept in memory, to be cut into the PDF's pages.
class PageStream final : public platform::OutputChannel {
 public:
  static constexpr const char* kLineEnd = "\n";
  static constexpr const char* kPageEnd = "\f";
  platform::Status write(std::string_view bytes) override {
    text.append(bytes);
    return platform::Status::Ok();
  }
  platform::Status close() override { return platform::Status::Ok(); }
  std::string text;
};

// The listing's PDF: the report's pages under a title line naming the NAME
// file, its update date, the index kind and its keys. A file is written
// beside its place and renamed over it; cups:QUEUE, and a device that goes
// to the print spooler, get it as a PDF print job, named in `job`; any other
// device gets its bytes as they are.
platform::Status write_pdf(const PageStream& report, const Options& o,
                           const base::CommonBlock& common, const files::FileStatus& status,
                           platform::PosixOutputOpener& opener, bool marked, std::string* job) {
  const std::string title =
      listing::batch_title(platform::name_proper(common.file_name(base::kNameFileEntry)), status);
  // The marks after the dates explained once, below the last page's lines.
  pdf::TextPage closing;
  if (marked) {
    const std::string_view note = base::date_marks_note();
    for (std::size_t at = 0; at < note.size();) {
      const std::size_t end = std::min(note.find('\n', at), note.size());
      closing.emplace_back(note.substr(at, end - at));
      at = end + 1;
    }
  }
  pdf::PagedDocument doc =
      pdf::text_pages(pdf::split_pages(report.text, PageStream::kLineEnd, PageStream::kPageEnd),
                      title, o.paper ? *o.paper : pdf::default_paper(), closing);
  doc.created = platform::source_date_epoch();
  std::string bytes;
  platform::Status s = pdf::render_pdf(doc, &bytes);
  if (!s.ok()) return s;
  std::unique_ptr<platform::OutputChannel> out;
  if (o.output.starts_with(kSpoolerPrefix)) {
    out = platform::open_print_job(o.output.substr(kSpoolerPrefix.size()), o.output,
                                   platform::PosixOutputOpener::kDefaultWriteTimeout, &s,
                                   platform::kPdfDocument);
  } else {
    opener.set_document_format(platform::kPdfDocument);
    out = opener.open(o.output, &s);
  }
  if (!out) return s;
  s = out->write(bytes);
  if (!s.ok()) {
    out->abandon();  // no half document is printed
    return s;
  }
  s = out->close();
  if (s.ok()) *job = out->job();
  return s;
}

// The common block, and the carrier's path in `carrier` (cli::load_carrier).
// False, with the reason printed, when it cannot be used.
bool load_common(const Options& o, base::CommonBlock* common, std::string* carrier) {
  *common = base::default_common_block();
  // Without a carrier: printer texts for a plain printer or file.
  common->printer_texts = {common->printer_texts[0], "", "", "\r\n", "\f"};
  std::string refused;
  if (cli::load_carrier(kCommand, o.files.common, common, carrier, &refused)) return true;
  cli::print_error(kCommand, refused);
  return false;
}

}  // namespace

namespace {

int run(int argc, char** argv) {
  Options o;
  const auto set = [](bool* flag) { return [flag](std::string_view) { return *flag = true; }; };
  const auto page = [](std::optional<int>* out) {
    return [out](std::string_view v) { return (*out = cli::parse_number(v, 0, 255)).has_value(); };
  };
  const cli::CommandLine line{
      kCommand,
      "usage: vzlist [--csv | --utf8 | --cp437] [-o NAME] [--common PATH]\n"
      "              [--name FILE] [--misc FILE] [--index FILE] [--page-width N]\n"
      "              [--page-length N] [--partial]\n"
      "       vzlist --pdf [--paper SIZE] -o NAME [...]\n",
      "Writes the indexed listing of F4 in zizuvive without the form: one line\n"
      "per person in INDEX order, with page headings and the printer texts of\n"
      "the common block, byte for byte as F4 sends it to the listing device.\n",
      23,
      cli::joined_rows(
          {{{"-o, --output", "NAME",
             "write to NAME instead of standard output: a file\n"
             "(created or replaced), one of the devices LPT1:\n"
             "LPT2: COM1: COM2: as the program maps them, or\n"
             "cups:QUEUE, a print job on that queue (cups: the\n"
             "default printer); the job is named on stderr",
             [&o](std::string_view v) { return !(o.output = v).empty(); }, "a NAME"},
            {"--csv", "",
             "comma-separated values: a header row and one row\n"
             "per person, in columns that do not depend on the\n"
             "index (RFC 4180, UTF-8)",
             set(&o.csv)},
            {"--utf8", "",
             "the report with the names in UTF-8 instead of code\n"
             "page 437 (printer texts are sent as they are); the\n"
             "default on a terminal whose locale is UTF-8",
             set(&o.utf8)},
            {"--cp437", "",
             "the report's names in code page 437 on such a\n"
             "terminal too, as files, pipes and devices get them",
             set(&o.cp437)},
            {"--pdf", "",
             "the report as a PDF (-o NAME: a file, written beside\n"
             "it and renamed over it; a device or cups:QUEUE, a\n"
             "PDF print job where the print spooler takes it): the\n"
             "same lines and page breaks, names in UTF-8, a title\n"
             "line and \"Page n of m\"",
             set(&o.pdf)},
            {"--paper", "SIZE",
             "the PDF's paper, A4 or Letter (default: the locale's\n"
             "paper (LC_PAPER), else A4)",
             [&o](std::string_view v) { return (o.paper = pdf::paper_named(v)).has_value(); },
             "A4 or Letter"}},
           cli::family_option_rows(
               &o.files, {"the common block carrier (default: VORUZAZ_COMMON;\n"
                          "without one, the usual settings)",
                          "the data files (default: the common block's names)", true, false}),
           {{"--page-width", "N", "", page(&o.page_width), "a number from 0 to 255"},
            {"--page-length", "N",
             "the page, 0 to 255 (default: printer text 0 of the\n"
             "common block); the width gives the left margin",
             page(&o.page_length), "a number from 0 to 255"},
            {"--partial", "",
             "list an index that does not cover every person of\n"
             "the NAME file (F4 asks; vzlist refuses without it)",
             set(&o.partial)}}}),
      "Without a common block printer texts 1 and 2 are empty, text 3 is CR LF\n"
      "and text 4 a form feed.\n"
      "\n"
      "Exit status: 0 written; 1 the output could not be opened or written; 2 a\n"
      "wrong command line, or a common block that is damaged or cannot be read;\n"
      "3 the NAME, MISC or INDEX file is missing or not usable (an INDEX file of\n"
      "another NAME file, or partial), or standard output cannot be written; 4\n"
      "written, but INDEX entries are missing or name no person the NAME file\n"
      "holds.\n"};
  if (auto done = cli::parse_command_line(line, argc, argv)) return *done;
  const auto usage = [&line](const std::string& what) { return cli::usage_error(line, what); };
  if (o.csv && o.utf8) return usage("--csv and --utf8 do not go together");
  if (o.cp437 && (o.csv || o.utf8)) return usage("--cp437 goes with neither --csv nor --utf8");
  if (o.pdf && (o.csv || o.utf8 || o.cp437))
    return usage("--pdf goes with neither --csv, --utf8 nor --cp437");
  if (o.paper && !o.pdf) return usage("--paper goes with --pdf");
  if (o.pdf && (o.output.empty() ||
                (!o.output.starts_with(kSpoolerPrefix) && !platform::names_a_file(o.output) &&
                 platform::route_output(o.output, platform::process_environment()).kind ==
                     platform::OutputRoute::Kind::kFile)))
    return usage("--pdf needs -o NAME: a file, a device or cups:QUEUE");

  base::CommonBlock common;
  std::string carrier;
  if (!load_common(o, &common, &carrier)) return cli::kExitBadCarrier;
  if (o.files.name) common.file_names[base::kNameFileEntry] = *o.files.name;
  if (o.files.misc) common.file_names[base::kMiscFileEntry] = *o.files.misc;
  if (o.files.index) common.file_names[base::kIndexFileEntry] = *o.files.index;
  int page_width = 0, page_length = 0;
  base::page_settings(common, &page_width, &page_length);
  if (o.page_width) page_width = std::min(*o.page_width, base::kMaxPageWidth);
  if (o.page_length) page_length = *o.page_length;

  // The same judgement as before F4's report, worded for the command line.
  platform::PosixFileSystem fs;
  files::StatusFiles open;
  const files::FileStatus status = files::read_file_status(
      fs,
      {common.file_name(base::kNameFileEntry), common.file_name(base::kMiscFileEntry),
       common.file_name(base::kIndexFileEntry)},
      &open);
  const listing::BatchNames names{platform::name_proper(common.file_name(base::kNameFileEntry)),
                                  platform::name_proper(common.file_name(base::kMiscFileEntry)),
                                  platform::name_proper(common.file_name(base::kIndexFileEntry))};
  const listing::BatchNames why{open.name.status.reason(), open.misc.status.reason(),
                                open.index.status.reason()};
  if (const auto refused = listing::batch_refusal(status, names, why, o.partial)) {
    cli::print_error(kCommand, refused->text);
    return cli::kExitData;
  }
  platform::Status s;
  std::unique_ptr<platform::RecordFile> entries = files::open_index_entries(open.index, &s);
  open.index.file.reset();
  if (!entries) {
    cli::print_error(kCommand, s.message());
    return cli::kExitData;
  }
  const listing::ReportFiles report_files{&open.name, &open.misc, entries.get(), status.index};

  // The output.
  platform::Screen no_screen;
  platform::PosixOutputOpener opener(no_screen);
  // The file named by -o, under exactly that name; devices as ever.
  opener.set_file_match(platform::Match::kExact);
  std::unique_ptr<platform::OutputChannel> channel;
  PageStream* pages = nullptr;  // --pdf: the report kept for its pages
  if (o.output.empty()) {
    channel = std::make_unique<StandardOutput>();
  } else if (platform::names_screen(o.output)) {
    cli::print_error(kCommand, "SCRN: is the program's screen; name a file or a device");
    return cli::kExitUsage;
  } else {
    // Never over one of the files the listing comes from, nor the carrier.
    const auto inputs = files::listing_inputs(common, carrier);
    if (const auto input =
            files::input_under(fs, opener.file_behind(o.output), inputs, opener.file_match())) {
      cli::print_error(kCommand, files::refusal_text(o.output, *input));
      return cli::kExitNotWritten;
    }
    platform::ignore_broken_pipe();  // a spooler that dies is a write error
    if (o.pdf) {
      channel = std::make_unique<PageStream>();
      pages = static_cast<PageStream*>(channel.get());
    } else if (o.output.starts_with(kSpoolerPrefix)) {
      channel = platform::open_print_job(o.output.substr(kSpoolerPrefix.size()), o.output,
                                         platform::PosixOutputOpener::kDefaultWriteTimeout, &s);
    } else {
      channel = opener.open(o.output, &s);
    }
    if (!channel) {
      cli::print_error(kCommand, s.message());
      return cli::kExitNotWritten;
    }
  }
  listing::BatchListing how;
  how.csv = o.csv;
  // A person reading the report on a terminal that speaks UTF-8 sees the
  // names as their characters; what goes anywhere else keeps the bytes of
  // code page 437, unless asked.
  how.utf8_names =
      o.utf8 || o.pdf ||
      (!o.cp437 && !o.csv && o.output.empty() && platform::standard_output_is_utf8_terminal());
  how.page_width = page_width;
  how.page_length = page_length;
  how.printer_texts = common.printer_texts;
  // The PDF's pages are cut from the report at its own line and page ends.
  if (pages) {
    how.printer_texts = {common.printer_texts[0], "", "", PageStream::kLineEnd,
                         PageStream::kPageEnd};
  }
  // Entries the INDEX file announces and does not hold (a file cut short):
  // the INDEX file's fault, not the NAME file's.
  long missing_entries = 0;
  const listing::BatchResult r = listing::write_batch_listing(
      report_files, *channel, how, [&o, &missing_entries](const listing::ListedPerson& l) {
        if (!l.entry_read && l.read_error.ok()) ++missing_entries;
        // The CSV has no row for it; the report shows the line in its place.
        if (o.csv) cli::print_error(kCommand, listing::no_person_text(l));
      });
  platform::Status written = r.write_error;
  std::string job = r.job;
  if (written.ok() && r.read_error.ok() && pages)
    written = write_pdf(*pages, o, common, status, opener, r.marked, &job);
  if (!written.ok()) {
    if (o.output.empty()) return cli::kExitFiles;  // said already
    cli::print_error(kCommand, written.message());
    return cli::kExitNotWritten;
  }
  if (!job.empty())
    cli::print_error(kCommand, platform::about_output(o.output) + "print job " + job);
  if (!r.read_error.ok()) {
    cli::print_error(kCommand, r.read_error.message());
    return cli::kExitData;
  }
  if (missing_entries > 0) {
    cli::print_error(kCommand, platform::name_proper(common.file_name(base::kIndexFileEntry)) +
                                   ": " + std::to_string(missing_entries) + " of its " +
                                   std::to_string(r.entries) +
                                   " entries are missing (the file is cut short): the listing "
                                   "is not complete");
  }
  if (r.left_out > missing_entries) {
    cli::print_error(kCommand, std::to_string(r.left_out - missing_entries) + " of " +
                                   std::to_string(r.entries) + " entries name no person of " +
                                   platform::name_proper(common.file_name(base::kNameFileEntry)) +
                                   ": the listing is not complete");
  }
  if (r.left_out > 0) return cli::kExitWarnings;
  return cli::kExitWritten;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::run_command(kCommand, argc, argv, run);
}
