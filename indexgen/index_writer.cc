#include "indexgen/index_writer.h"

#include <string>

#include "files/index_file.h"
#include "forms/message_line.h"
#include "indexgen/progress_report.h"
#include "panel/open_report.h"

namespace indexgen {

using platform::Outcome;

namespace {

constexpr int kRelativePhaseColumn = 30;
constexpr int kRelativePhaseLastColumn = 77;

constexpr int kUnableColumn = 25;
constexpr int kUnableLastColumn = 77;

}  // namespace

WriteResult write_index(const Context& c, const WriteRequest& request,
                        std::span<const std::int16_t> persons) {
  WriteResult result;
  if (request.sorted) {
    show_phase_line(c, kWritingLine);
  } else {
    forms::show_message(c.form, kRelativePhaseColumn, kWritingLine.text, kRelativePhaseLastColumn);
  }
  c.report(Phase::kWriting, 0, 1);

  // The NAME header again, for the stamp and the count.
  files::NameHeader name_header = request.name_header;
  {
    files::NameFile again = files::open_name_file(c.files, request.name_file_name);
    if (again.failure == files::OpenFailure::kNone) {
      name_header = again.header;
    } else {
      panel::report_open_failure(c.form, panel::DataFileKind::kName, again.failure,
                                 request.name_file_name, true);
      result.outcome = Outcome::kFailed;
    }
  }
  // The index holds the persons that were ordered: a NAME file that changed
  // its count meanwhile shows as a partial index, and no entry is made up.
  const int count = request.name_header.record_count;
  files::IndexHeader header = files::make_index_header(request.key_list, request.substitution,
                                                       name_header, files::creation_date(c.clock));
  header.record_count = static_cast<std::int16_t>(count);

  const platform::Status s =
      files::write_index_file(c.files, request.index_name, header, persons.subspan(1, count));
  if (!s.ok()) {
    c.form.error_beep();
    if (s.code() == platform::Status::Code::kNoSpace) {
      forms::show_message(
          c.form, kNoSpaceColumn,
          std::string(kNoSpace) + platform::name_proper(request.index_name) + "...");
      result.last_key = forms::wait_any_key(c.form);
      forms::clear_message_line(c.form);
    } else {
      forms::show_message(c.form, kUnableColumn, panel::unable_to_open_text(request.index_name), 0,
                          kUnableColumn);
      result.last_key = forms::wait_any_key(c.form);
      forms::blank_message_columns(c.form, kUnableColumn, kUnableLastColumn);
    }
    result.outcome = Outcome::kFailed;
  }
  c.report(Phase::kWriting, 1, 1);
  return result;
}

}  // namespace indexgen
