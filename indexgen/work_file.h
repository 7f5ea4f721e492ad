// The SORT workfile: "X:$ORTWORK" on the drive the user names, a
// random-access file of N − M records of L bytes (a key each, nothing
// else). It is created with its full size really reserved, so that a full
// disk shows at the drive prompt and not half-way through the sort, and it
// is deleted at the end of the sort, on Esc, on every failure and by the
// fatal-signal clean-up.
#pragma once

#include <string>

#include "indexgen/context.h"
#include "indexgen/sort_engine.h"
#include "platform/status.h"

namespace indexgen {

// "X:$ORTWORK" for drive letter `drive`.
std::string work_file_name(char drive);

// Deletes any work file made before in this creation, then creates the work
// file on `drive` and reserves (N − M) × L bytes. On failure shows "Error
// opening file <name>..." (it cannot be created) or "Insufficient Space in
// <name>..." (its space cannot be had), waits for one key, leaves no work
// file and returns false.
bool create_work_file(const Context& c, SortEngine& e, char drive);

// Closes and deletes the work file; nothing when there is none.
void delete_work_file(SortEngine& e);

// The message for a work-file read or write that failed during the phases:
// "Insufficient Space in <name>..." for a full disk, otherwise "Error
// opening file <name>..."; waits for one key.
void show_work_file_failure(const Context& c, const SortEngine& e, const platform::Status& s);

}  // namespace indexgen
