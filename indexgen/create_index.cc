#include "indexgen/create_index.h"

#include <array>
#include <string>
#include <vector>

#include "base/common_block.h"
#include "base/work_texts.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "forms/message_line.h"
#include "indexgen/build_index_array.h"
#include "indexgen/index_writer.h"
#include "indexgen/progress_report.h"
#include "indexgen/prompts.h"
#include "indexgen/relative_ordering.h"
#include "indexgen/sort_engine.h"
#include "indexgen/sort_keys.h"
#include "indexgen/work_file.h"
#include "panel/open_report.h"

namespace indexgen {

using platform::Key;
using platform::Outcome;

namespace {

constexpr int kNoRecordsColumn = 27;
constexpr std::string_view kNoRecords = "No records in NAME File...";
constexpr int kSelectColumn = 20;
constexpr int kSubstituteColumn = 18;
constexpr int kInterruptedColumn = 23;
constexpr int kCompleteColumn = 25;
constexpr int kFinalBlankLastColumn = 77;

// What the INDEX file must never be written over.
std::array<files::RunInput, 4> inputs_of(const CreateRequest& r) {
  return {{{files::InputKind::kName, r.name_file},
           {files::InputKind::kMisc, r.misc_file},
           {files::InputKind::kRelative, r.relative_file},
           {files::InputKind::kCommonBlock, r.carrier}}};
}

bool is_esc(const Key& k) {
  return k.is_char(platform::chr::kEsc);
}

Key ask(const Context& c, int column, std::string_view prompt) {
  forms::show_message(c.form, column, prompt);
  return forms::wait_any_key(c.form);
}

struct Sorted {
  Outcome outcome = Outcome::kCompleted;
  Key last_key;        // the last key read before the final message
  bool early = false;  // back to the menu at once, without the final message
};

// Steps 5–11 of a sorted index: from the Y/N question to the writer.
Sorted make_sorted(const Context& c, const CreateRequest& request, files::NameFile& name,
                   CreateResult* result) {
  Sorted out;
  const Key answer = ask(c, kSubstituteColumn, kSubstitutePrompt);
  const bool substitution = answer.is_char() && base::fold_key(answer.code) == 'Y';
  forms::clear_message_line(c.form);
  if (is_esc(answer)) {
    out.outcome = Outcome::kCancelled;
    out.early = true;
    return out;
  }

  files::MiscFile misc;
  const bool needs_misc = request.settings.position(base::kFieldMarriageDate) > 0 || substitution;
  if (needs_misc) {
    misc = files::open_misc_file(c.files, request.misc_file, name.header.stamp);
    if (misc.failure != files::OpenFailure::kNone) {
      panel::report_open_failure(c.form, panel::DataFileKind::kMisc, misc.failure,
                                 request.misc_file, true);
      out.outcome = Outcome::kFailed;  // back to the menu, no message of our own
      out.early = true;
      return out;
    }
  }

  result->key_list = base::build_key_list(request.settings);
  result->key_list_built = true;
  const base::KeyList& list = result->key_list;
  const int n = name.header.record_count;

  SortEngine engine;
  out.outcome = build_index_array(c, engine, n, key_size(list));
  if (out.outcome == Outcome::kCompleted) {
    KeySources sources{name, needs_misc ? &misc : nullptr, substitution, request.name_file,
                       request.misc_file};
    sources.text_order = request.text_order;
    out.outcome = read_sequence_data(c, engine, list, sources);
  }
  if (out.outcome == Outcome::kCompleted) out.outcome = sort_sequence_data(c, engine);
  // The MISC file is closed and the work file gone; the NAME file stays
  // open for the writer to read its header again.
  misc.file.reset();
  delete_work_file(engine);
  if (out.outcome == Outcome::kCompleted) {
    WriteRequest w;
    w.index_name = request.index_file;
    w.name_file_name = request.name_file;
    w.key_list = list;
    w.substitution = substitution;
    w.sorted = true;
    w.name_header = name.header;
    w.name_file = &name;
    const auto inputs = inputs_of(request);
    w.inputs = inputs;
    const WriteResult written = write_index(c, w, engine.index);
    out.outcome = written.outcome;
    if (!written.last_key.none()) out.last_key = written.last_key;
  } else if (out.outcome == Outcome::kCancelled) {
    out.last_key = Key::Char(platform::chr::kEsc);
  }
  release(c, engine);
  return out;
}

}  // namespace

CreateResult create_index(const Context& c, const CreateRequest& request) {
  CreateResult result;
  files::NameFile name = files::open_name_file(c.files, request.name_file);
  if (name.failure != files::OpenFailure::kNone) {
    panel::report_open_failure(c.form, panel::DataFileKind::kName, name.failure, request.name_file,
                               true);
    result.outcome = Outcome::kFailed;
    return result;
  }
  c.form.set_slot(base::kSlotNormal);
  const int n = name.header.record_count;
  if (n <= 0) {
    forms::show_message(c.form, kNoRecordsColumn, kNoRecords);
    forms::wait_any_key(c.form);
    result.outcome = Outcome::kFailed;
    return result;
  }

  const Key kind = ask(c, kSelectColumn, kSelectPrompt);
  if (is_esc(kind)) {
    forms::clear_message_line(c.form);
    result.outcome = Outcome::kCancelled;
    return result;
  }

  Outcome outcome;
  Key last_key;
  if (kind.is_char('2')) {
    forms::clear_message_line(c.form);
    std::vector<std::int16_t> order;
    const Outcome ordered =
        relative_ordering(c.form, c.files, request.relative_file, name.header, &order);
    if (ordered != Outcome::kCompleted || order.size() < static_cast<std::size_t>(n)) {
      result.outcome = ordered == Outcome::kCompleted ? Outcome::kFailed : ordered;
      return result;  // the relative ordering has said what there was to say
    }
    result.key_list = base::KeyList{};
    result.key_list_built = true;
    // The writer takes the index array from position 1.
    std::vector<std::int16_t> persons(static_cast<std::size_t>(n) + 1, 0);
    std::copy(order.begin(), order.begin() + n, persons.begin() + 1);
    WriteRequest w;
    w.index_name = request.index_file;
    w.name_file_name = request.name_file;
    w.sorted = false;
    w.name_header = name.header;
    w.name_file = &name;
    const auto inputs = inputs_of(request);
    w.inputs = inputs;
    const WriteResult written = write_index(c, w, persons);
    outcome = written.outcome;
    last_key = written.last_key;
  } else {
    const Sorted sorted = make_sorted(c, request, name, &result);
    outcome = sorted.outcome;
    last_key = sorted.last_key;
    if (sorted.early) {
      result.outcome = outcome;
      return result;
    }
  }

  const std::string stamp = stamp_now(c);
  c.form.set_slot(base::kSlotNormal);
  if (outcome == Outcome::kCompleted) {
    forms::show_message(c.form, kCompleteColumn, std::string(kCompleteText) + stamp + "...");
  } else {
    forms::show_message(c.form, kInterruptedColumn, std::string(kInterruptedText) + stamp + "...");
  }
  forms::wait_any_key(c.form);
  forms::blank_message_columns(c.form, 1, kFinalBlankLastColumn);
  clear_report(c);

  result.outcome = outcome;
  result.refresh = !is_esc(last_key);
  return result;
}

}  // namespace indexgen
