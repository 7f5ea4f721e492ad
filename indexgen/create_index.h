// Index creation, for the F3 command and vzindex alike: asks the dialog
// (create_dialog.h) which kind of index to make (and for a sorted one
// whether wives are filed under their husbands' surnames), runs the phases,
// telling the dialog of each one and of every failure, and ends by telling
// it the outcome.
//
//   sorted    NAME open, the kind, the substitution, MISC open (when the
//             marriage date is a key or the substitution is on), key list,
//             building (the drive, when not all keys fit in memory),
//             reading, sorting, writing
//   relative  NAME open, the kind, the relative ordering (the grouping),
//             writing
//
// A dialog that gives up at any question or in any phase before writing
// leaves the old INDEX file as it was and no work file.
#pragma once

#include <string_view>

#include "base/index_settings.h"
#include "indexgen/context.h"
#include "indexgen/sort_keys.h"
#include "platform/status.h"

namespace indexgen {

struct CreateRequest {
  std::string_view name_file;
  std::string_view misc_file;
  std::string_view index_file;
  // How the INDEX file is found: as the data files are (F3), or exactly as
  // named (a command line's output).
  platform::Match index_match = platform::Match::kAnyCase;
  std::string_view relative_file;
  std::string_view carrier;  // the common block's carrier; empty: none
  base::IndexSettings settings;
  // The order of the text fields of a sorted index (sort_keys.h); null:
  // their bytes as stored.
  const TextOrder* text_order = nullptr;
};

struct CreateResult {
  platform::Outcome outcome = platform::Outcome::kCancelled;
  // The caller runs the information refresh (the new INDEX file on the
  // status panel): the dialog was told the end, and it had not given up
  // before it.
  bool refresh = false;
  // The key list the index was made with (empty for a relative index); set
  // once the key list was built.
  base::KeyList key_list;
  bool key_list_built = false;
};

CreateResult create_index(const Context& c, const CreateRequest& request);

}  // namespace indexgen
