// The SORT workfile: "X:$ORTWORK" on the drive the user names, a
// random-access file of N − M records of L bytes (a key each, nothing
// else). It is created with its full size really reserved, so that a full
// disk shows when the drive is chosen and not half-way through the sort,
// and it is deleted at the end of the sort, on Esc, on every failure and by
// the fatal-signal clean-up.
#pragma once

#include <optional>
#include <string>

#include "indexgen/context.h"
#include "indexgen/sort_engine.h"
#include "platform/status.h"

namespace indexgen {

// "X:$ORTWORK" for drive letter `drive`.
std::string work_file_name(char drive);

// Deletes any work file made before in this creation, then creates the work
// file on `drive` and reserves (N − M) × L bytes. The failure when it cannot
// be created or its space cannot be had; no work file is left then.
std::optional<CreateFailure> create_work_file(const Context& c, SortEngine& e, char drive);

// The failure of a work-file read or write during the phases.
CreateFailure work_file_failure(const SortEngine& e, const platform::Status& s);

}  // namespace indexgen
