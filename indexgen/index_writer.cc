/*
 * Replaces an INDEX file with a header and entries built from a finished index array. The output
 * name is first checked against the input files, and a match ends the phase before anything is
 * written. Otherwise the NAME header is read again and combined with the request's settings, and
 * header and entries go out in one call. Failures are told to the dialog and recorded in the
 * result.
 */
#include "indexgen/index_writer.h"

#include <string>

#include "files/index_file.h"

namespace indexgen {

using platform::Outcome;

namespace {

CreateFailure index_failure(CreateFailure::What what, std::string_view name,
                            const platform::Status& s) {
  CreateFailure f;
  f.what = what;
  f.file = FailedFile::kIndex;
  f.file_name = std::string(name);
  f.status = s;
  return f;
}

}  // namespace

WriteResult write_index(const Context& c, const WriteRequest& request,
                        std::span<const std::int16_t> persons) {
  WriteResult result;
  c.dialog.phase_started(Phase::kWriting);
  c.report(Phase::kWriting, 0, 1);

  if (const auto input =
          files::input_under(c.files, request.index_name, request.inputs, request.index_match)) {
    CreateFailure f =
        index_failure(CreateFailure::What::kIndexRefused, request.index_name,
                      platform::Status::IoError(files::refusal_text(request.index_name, *input)));
    f.input = *input;
    // The dialog's answer is inverted: false from failed() means it gave up.
    result.given_up = !c.dialog.failed(f);
    result.outcome = Outcome::kFailed;
    return result;
  }

  // The NAME header again, for the stamp and the count.
  files::NameHeader name_header = request.name_header;
  {
    files::NameFile again = files::reopen_name_file(*request.name_file);
    if (again.failure == files::OpenFailure::kNone) {
      name_header = again.header;
    } else {
      c.dialog.failed(
          open_failure(FailedFile::kName, request.name_file_name, again.failure, again.status));
      // There is no return here: the index is still written with the request's header, and a
      // successful write leaves this kFailed standing.
      result.outcome = Outcome::kFailed;
    }
  }
  // The index holds the persons that were ordered: a NAME file that changed
  // its count meanwhile shows as a partial index, and no entry is made up.
  const int count = request.name_header.record_count;
  files::IndexHeader header = files::make_index_header(request.key_list, request.substitution,
                                                       name_header, files::creation_date(c.clock));
  header.record_count = static_cast<std::int16_t>(count);

  // Position 0 of the array is unused, so a count of 3 takes persons[1] to persons[3]; the span
  // must hold at least count + 1 elements.
  const platform::Status s = files::write_index_file(
      c.files, request.index_name, header, persons.subspan(1, count), request.index_match);
  if (!s.ok()) {
    result.given_up = !c.dialog.failed(index_failure(
        CreateFailure::What::kIndexWrite, request.index_name, naming_file(request.index_name, s)));
    result.outcome = Outcome::kFailed;
  }
  c.report(Phase::kWriting, 1, 1);
  return result;
}

}  // namespace indexgen
