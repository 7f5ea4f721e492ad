// A data file read whole: the NAME, MISC, RELATIVE and INDEX files are read
// in one step when they are opened (they are a few megabytes at most), and
// their records are served from memory from then on, so that a run makes
// one system call for a file instead of one for each record it reads.
//
// The file as read is the run's view of it: a record the file announces and
// does not hold is missing (ShortRecord) as on the disk, a file cut short is
// as short, and a second handle on it (reopen, for the INDEX entries) sees
// the same bytes. What another program writes into the file afterwards is
// not seen; one that puts a new file in its place is not seen either, as
// with a file kept open. Reading the headers again (the status refresh before
// a listing, F3's NAME header before the INDEX file is written) opens the
// file again, or reads it again from the file kept open, and sees it as it
// is then.
//
// When the file cannot be read whole (a failure of the disk, or larger than
// kMaxWholeBytes) it is read record by record as before, so that a read
// that fails still fails where the record is read, and is offered again.
#pragma once

#include <memory>

#include "platform/file_system.h"

namespace files {

inline constexpr long kMaxWholeBytes = 16L * 1024 * 1024;

// `file` read whole (read-only), or `file` itself when it cannot be.
std::unique_ptr<platform::RecordFile> read_whole(std::unique_ptr<platform::RecordFile> file);

}  // namespace files
