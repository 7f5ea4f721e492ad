/*
 * Runs one index creation from opening the NAME file to telling the dialog the outcome.
 * create_index checks the NAME file and asks for the kind, then either orders the persons itself
 * or hands over to make_sorted, which takes the keys through building, reading and sorting. Both
 * ways end in write_index with an array of persons that starts at position 1. The NAME file stays
 * open throughout because the writer uses it again. Failures and refusals before the phases return
 * early, without ended() and without a refresh.
 */
#include "indexgen/create_index.h"

#include <array>
#include <string>
#include <vector>

#include "base/common_block.h"
#include "base/work_texts.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "indexgen/build_index_array.h"
#include "indexgen/index_writer.h"
#include "indexgen/relative_ordering.h"
#include "indexgen/sort_engine.h"
#include "indexgen/sort_keys.h"
#include "indexgen/work_file.h"

namespace indexgen {

using platform::Outcome;

namespace {

// What the INDEX file must never be written over.
std::array<files::RunInput, 4> inputs_of(const CreateRequest& r) {
  return {{{files::InputKind::kName, r.name_file},
           {files::InputKind::kMisc, r.misc_file},
           {files::InputKind::kRelative, r.relative_file},
           {files::InputKind::kCommonBlock, r.carrier}}};
}

// The two flags act differently in create_index: early returns before ended() is called, while
// given_up still lets ended() run and just holds back the refresh.
struct Sorted {
  Outcome outcome = Outcome::kCompleted;
  bool given_up = false;  // Esc before the final message
  bool early = false;     // back to the menu at once, without the final message
};

// A sorted index: from the substitution question to the writer.
Sorted make_sorted(const Context& c, const CreateRequest& request, files::NameFile& name,
                   CreateResult* result) {
  Sorted out;
  const std::optional<bool> answer = c.dialog.ask_substitution();
  if (!answer) {
    out.outcome = Outcome::kCancelled;
    out.early = true;
    return out;
  }
  const bool substitution = *answer;

  files::MiscFile misc;
  // When neither condition holds, the MISC file is not opened, so a missing one does not stop the
  // creation.
  const bool needs_misc = request.settings.position(base::kFieldMarriageDate) > 0 || substitution;
  if (needs_misc) {
    misc = files::open_misc_file(c.files, request.misc_file, name.header.stamp);
    if (misc.failure != files::OpenFailure::kNone) {
      c.dialog.failed(
          open_failure(FailedFile::kMisc, request.misc_file, misc.failure, misc.status));
      out.outcome = Outcome::kFailed;  // back to the menu, no message of our own
      out.early = true;
      return out;
    }
  }

  // Stored in the result before the phases start, so the caller has the key list even when a later
  // phase fails.
  result->key_list = base::build_key_list(request.settings);
  result->key_list_built = true;
  const base::KeyList& list = result->key_list;
  const int n = name.header.record_count;

  SortEngine engine(c.memory);
  out.outcome = build_index_array(c, engine, n, key_size(list));
  if (out.outcome == Outcome::kCompleted) {
    KeySources sources{name, needs_misc ? &misc : nullptr, substitution, request.name_file,
                       request.misc_file};
    sources.text_order = request.text_order;
    out.outcome = read_sequence_data(c, engine, list, sources);
  }
  // Each phase runs only after the one before completed, so the first other outcome is kept and
  // the cleanup below is still reached.
  if (out.outcome == Outcome::kCompleted) out.outcome = engine.sort(c);
  // The MISC file is closed and the work file gone; the NAME file stays
  // open for the writer to read its header again.
  misc.file.reset();
  // Done before the outcome is looked at, so that a cancelled or failed sort leaves no work file
  // either.
  engine.delete_work_file();
  if (out.outcome == Outcome::kCompleted) {
    WriteRequest w;
    w.index_name = request.index_file;
    w.index_match = request.index_match;
    w.name_file_name = request.name_file;
    w.key_list = list;
    w.substitution = substitution;
    w.name_header = name.header;
    w.name_file = &name;
    const auto inputs = inputs_of(request);
    w.inputs = inputs;
    const WriteResult written = write_index(c, w, engine.index());
    out.outcome = written.outcome;
    // Can be true together with kFailed: the INDEX file was not written and the user then gave up
    // at the message.
    out.given_up = written.given_up;
  } else if (out.outcome == Outcome::kCancelled) {
    out.given_up = true;
  }
  return out;  // the engine gives back its memory
}

}  // namespace

CreateResult create_index(const Context& c, const CreateRequest& request) {
  CreateResult result;
  files::NameFile name = files::open_name_file(c.files, request.name_file);
  if (name.failure != files::OpenFailure::kNone) {
    c.dialog.failed(open_failure(FailedFile::kName, request.name_file, name.failure, name.status));
    result.outcome = Outcome::kFailed;
    return result;
  }
  const int n = name.header.record_count;
  // Checked before any question, since an empty NAME file leaves nothing to index. The failure's
  // file field keeps its default, kName.
  if (n <= 0) {
    CreateFailure f;
    f.what = CreateFailure::What::kNoRecords;
    f.file_name = std::string(request.name_file);
    f.status =
        platform::Status::NoRecord(platform::name_proper(request.name_file) + ": no records");
    c.dialog.failed(f);
    result.outcome = Outcome::kFailed;
    return result;
  }

  const std::optional<IndexKind> kind = c.dialog.ask_kind();
  if (!kind) {
    result.outcome = Outcome::kCancelled;
    return result;
  }

  Outcome outcome;
  bool given_up = false;
  if (*kind == IndexKind::kRelative) {
    std::vector<std::int16_t> order;
    const Outcome ordered = relative_ordering(c, request.relative_file, name.header, &order);
    // The copy below reads n entries, so a completed ordering with fewer persons counts as failed;
    // entries beyond n are dropped.
    if (ordered != Outcome::kCompleted || order.size() < static_cast<std::size_t>(n)) {
      result.outcome = ordered == Outcome::kCompleted ? Outcome::kFailed : ordered;
      return result;  // the relative ordering has told the dialog
    }
    // The list is empty but still marked as built, which tells this case from a creation that
    // stopped earlier.
    result.key_list = base::KeyList{};
    result.key_list_built = true;
    // The writer takes the index array from position 1.
    std::vector<std::int16_t> persons(static_cast<std::size_t>(n) + 1, 0);
    // n + 1 slots with slot 0 left at 0, the same layout as engine.index(), so write_index serves
    // both kinds.
    std::copy(order.begin(), order.begin() + n, persons.begin() + 1);
    WriteRequest w;
    w.index_name = request.index_file;
    w.index_match = request.index_match;
    w.name_file_name = request.name_file;
    w.name_header = name.header;
    w.name_file = &name;
    const auto inputs = inputs_of(request);
    w.inputs = inputs;
    const WriteResult written = write_index(c, w, persons);
    outcome = written.outcome;
    given_up = written.given_up;
  } else {
    const Sorted sorted = make_sorted(c, request, name, &result);
    outcome = sorted.outcome;
    given_up = sorted.given_up;
    if (sorted.early) {
      result.outcome = outcome;
      return result;
    }
  }

  c.dialog.ended(outcome);
  result.outcome = outcome;
  // This depends on giving up, not on success: too little memory for one key ends in kFailed and
  // still refreshes, while Esc in a phase does not.
  result.refresh = !given_up;
  return result;
}

}  // namespace indexgen
