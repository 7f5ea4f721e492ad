/*
 * Writes an indexed listing to one channel with nobody at the keyboard, either as CSV rows
 * gathered in blocks or by running the report with hooks that answer in the user's place. Both
 * forms leave their counts and errors in one BatchResult, and write_batch_listing decides from it
 * whether the channel is closed or abandoned. Apart from that, batch_refusal and batch_title only
 * put a file status into words, for files that cannot be listed and for a title.
 */
#include "listing/batch_listing.h"

#include "base/format.h"
#include "base/index_settings.h"
#include "listing/csv_export.h"
#include "listing/report_line.h"
#include "listing/report_run.h"

namespace listing {

namespace {

std::string printer_text(const BatchListing& how, std::size_t k) {
  return k < how.printer_texts.size() ? how.printer_texts[k] : std::string();
}

// The run's side without a keyboard: a failed write ends the output, and
// each entry that names no person is counted.
class Unattended final : public ReportHooks {
 public:
  Unattended(BatchResult& result, const std::function<void(const ListedPerson&)>& left_out)
      : result_(result), left_out_(left_out) {}
  bool retry_write(const platform::Status& s) override {
    // The report's write errors after the opening printer texts reach the result only here, as
    // write_report copies just the entries and the read error from the run.
    result_.write_error = s;
    return false;
  }
  void listed(const ListedPerson& listed) override {
    // Without a setup, as for the CSV, no line is tested and marked stays false. One marked line
    // is enough, since nothing sets it back.
    if (setup_ && person_line_marked(setup_->layout, setup_->margin, setup_->line_width, listed))
      result_.marked = true;
    // A failed read does not tell whether the person exists, so it is not counted as left out.
    if (listed.found || !listed.read_error.ok()) return;
    ++result_.left_out;
    if (left_out_) left_out_(listed);
  }
  // The report's setup, whose lines may show marks (none for the CSV).
  void set_setup(const ReportSetup* setup) { setup_ = setup; }

 private:
  BatchResult& result_;
  const ReportSetup* setup_ = nullptr;
  // Held by reference, so the function must outlive the hooks; an argument of write_batch_listing
  // does, even the default empty one.
  const std::function<void(const ListedPerson&)>& left_out_;
};

void write_csv(const ReportFiles& files, platform::OutputChannel& channel, Unattended& hooks,
               BatchResult& result) {
  // The header opens the first block, so an index without entries still gives a header row.
  std::string block = csv_header();
  for (long i = 1; i <= files.index.record_count; ++i) {
    const ListedPerson listed = read_listed_person(files, i);
    // Counted before the read is judged: if entry 3 fails to read, entries is 3.
    ++result.entries;
    if (!listed.read_error.ok()) {
      result.read_error = listed.read_error;
      break;
    }
    hooks.listed(listed);
    block += csv_row(listed);
    // Tested after the row is added, so a block holds whole rows and may run past
    // kDeviceBlockBytes by part of the last one.
    if (block.size() >= kDeviceBlockBytes) {
      result.write_error = channel.write(block);
      // Leaving here keeps the write after the loop from replacing the error.
      if (!result.write_error.ok()) return;
      block.clear();
    }
  }
  if (!block.empty()) result.write_error = channel.write(block);
}

void write_report(const ReportFiles& files, platform::OutputChannel& channel, Unattended& hooks,
                  const BatchListing& how, BatchResult& result) {
  // Text 3 serves twice: it ends the opening write and is the line end handed to the setup.
  const std::string line_end = printer_text(how, 3);
  result.write_error = channel.write(printer_text(how, 1) + printer_text(how, 2) + line_end);
  if (!result.write_error.ok()) return;
  ReportSetup setup = make_report_setup(OutputMode::kDevice, files.index.key_list, how.page_width,
                                        how.page_length, line_end, printer_text(how, 4));
  setup.utf8_names = how.utf8_names;
  // The hooks keep a pointer to this local setup and outlive it, so listed() must not be called
  // once this function has returned.
  hooks.set_setup(&setup);
  const ReportResult r = run_report(files, channel, setup, hooks);
  result.entries = r.entries;
  result.read_error = r.read_error;
}

}  // namespace

BatchResult write_batch_listing(ReportFiles files, platform::OutputChannel& channel,
                                const BatchListing& how,
                                const std::function<void(const ListedPerson&)>& left_out) {
  BatchResult result;
  Unattended hooks(result, left_out);
  if (how.csv) {
    // The files came by value, so the caller's own setting stays as it was.
    files.spouses = true;
    write_csv(files, channel, hooks, result);
  } else {
    write_report(files, channel, hooks, how, result);
  }
  // A failed write or read drops the output (a print job is cancelled, a
  // file keeps its old contents), so that half a report is not printed.
  if (!result.write_error.ok() || !result.read_error.ok()) {
    channel.abandon();
    return result;
  }
  // A failure that shows only on closing counts as a write error too. The job name is asked for
  // after the close and stays empty for an abandoned output.
  const platform::Status closed = channel.close();
  if (!closed.ok()) result.write_error = closed;
  result.job = channel.job();
  return result;
}

std::optional<BatchRefusal> batch_refusal(const files::FileStatus& status, const BatchNames& names,
                                          const BatchNames& why, bool partial) {
  if (status.judgement.usable(partial)) return std::nullopt;
  // The reason in brackets; the name leads the line already.
  const auto because = [](const std::string& reason) {
    return reason.empty() ? std::string() : " (" + reason + ")";
  };
  if (!status.name_ok)
    return BatchRefusal{true, names.name + ": no usable NAME file" + because(why.name)};
  if (!status.misc_ok)
    return BatchRefusal{true, names.misc + ": no usable MISC file" + because(why.misc)};
  // Asked before anything about the index, so that a NAME file without a date is blamed itself and
  // not the index.
  if (status.name.update.year == 0)
    return BatchRefusal{true,
                        names.name + ": the NAME file has no update date: no index can be used"};
  if (!status.index_read)
    return BatchRefusal{false, names.index + ": no usable INDEX file" + because(why.index)};
  if (status.judgement.fit == files::IndexFit::kOtherNameFile)
    return BatchRefusal{false, names.index + ": the index of another NAME file than " + names.name};
  // What remains is an index that usable() turned down for its fit, for instance 2 entries for 3
  // persons without the partial option.
  return BatchRefusal{false, names.index + ": " + std::to_string(status.index.record_count) +
                                 " entries for " + std::to_string(status.name.record_count) +
                                 " persons; --partial lists them"};
}

std::string batch_title(const std::string& name_file, const files::FileStatus& status) {
  std::string date = base::date_text(status.name.update.year, status.name.update.month_day);
  date.erase(0, date.find_first_not_of(' '));
  // If the date is all blanks, the erase above has emptied it; npos + 1 then wraps to 0, which is
  // a valid position in an empty string.
  date.erase(date.find_last_not_of(' ') + 1);
  std::string title = name_file + ", updated " + date;
  const base::KeyList& keys = status.index.key_list;
  if (keys.count == 0) {
    title += ": relative index";
  } else {
    title += ": index by ";
    for (int j = 0; j < keys.count; ++j) {
      // One entry holds both the field number and the direction, which are taken apart for the
      // name and the "(descending)" after it.
      const std::uint16_t e = keys.entries[j];
      title += (j ? ", " : "") + std::string(base::index_field_name(base::KeyList::field(e))) +
               (base::KeyList::descending(e) ? " (descending)" : "");
    }
  }
  if (status.index.substitution) title += ", wives under their husbands' surnames";
  return title;
}

}  // namespace listing
