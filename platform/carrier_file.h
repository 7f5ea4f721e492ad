// The common block carrier file: read whole, and written back atomically
// through the file system (FileSystem::create_beside_path and replace(): a
// temporary file in the same directory, locked while it is written, flushed,
// renamed over the old one, the folder flushed; a fatal signal removes it,
// and what a killed run left is removed by the next write), so that the
// next program never meets a half-written carrier.
//
// Only a regular file is a carrier. It is opened without waiting, so that a
// FIFO or a device under its name is refused at once instead of holding the
// program up. A carrier that is a symbolic link is written back through the
// link: the file it points to is replaced and the link stays, so that every
// program that finds the carrier by either name gets the new block.
//
// Messages of these statuses say why, without the path; the caller names the
// file as the user gave it.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace platform {

// The path named by VORUZAZ_COMMON, or "" when it is unset or empty.
std::string carrier_path();

// Reads the carrier at `path` whole into `bytes`:
//   NotFound  there is no file at `path`
//   Damaged   something that is not a regular file is there ("a directory,
//             not a regular file")
//   IoError   it cannot be read ("Permission denied")
Status read_carrier(const std::string& path, std::string* bytes);

// Replaces the carrier at `path` (the file a symbolic link there points to)
// with `bytes`, through `files`. An existing carrier keeps its permission
// bits (when they cannot be given to the new one, nothing is replaced); a
// new one is made readable and writable as the umask allows. On failure the
// old carrier is as it was and nothing is left beside it. The message is
// the reason alone (NoSpace for a full disk, IoError otherwise).
Status write_carrier(FileSystem& files, const std::string& path, std::string_view bytes);

// Reads a whole text file that the user names, a pipe or FIFO included
// (vzcommon's settings); NotFound or IoError as for read_carrier.
Status read_text_file(const std::string& path, std::string* bytes);

// Reads standard input to its end. A closed descriptor, a folder or a
// failing read is an IoError saying why ("Bad file descriptor", "Is a
// directory", "Input/output error"), never an end of the text.
Status read_standard_input(std::string* bytes);

}  // namespace platform
