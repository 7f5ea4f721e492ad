// Record files on the Linux file system, under the names the system writes:
//
//   name proper   the text without its trailing spaces
//   "X:" first    drive X: the directory $VORUZAZ_DRIVE_X (capital letter),
//                 or the current directory when that is unset or empty;
//                 "X:NAME" and "X:\NAME" are both NAME in that directory
//   backslash     a directory separator, as a slash is
//   otherwise     a path relative to the current directory (or absolute)
//
// A name is turned into the path text of this system, UTF-8, by
// name_as_utf8(): its letters beyond ASCII are code page 437 bytes when it
// comes from the form or the common block, and UTF-8 as they stand when it
// comes from a command line.
// An existing file is found by its name as given or, failing that, by a
// case-insensitive match in its directory (a to z and the code page's
// letters beyond ASCII that it has in both cases, ü and Ü), one path
// component at a time, since names typed into the form become capitals. A file that is created
// gets the name as given (its directories are found as for an existing file).
// An output named on a command line (Match::kExact) is found, created and
// replaced by its name exactly as given, every part.
//
// Only regular files are record files: a directory, a device or a FIFO under
// the name neither exists nor opens, and the failure says which it is. A
// name that ends in a separator is a folder's, and no file's: it neither
// exists nor opens nor is created, whatever is under the name without it. Files are opened
// close-on-exec, so a hand-over to another program leaves none open.
//
// Disk space: reserve() allocates the blocks (posix_fallocate; where the file
// system cannot, zeros are written over the extension). A disk or quota that
// is full, or a file larger than the system allows, is NoSpace.
//
// Temporary files:
//   names           a temporary file of NAME is "NAME~zizuvive-" and twelve
//                   lower-case letters and digits: eight at random and four
//                   that check NAME and those eight, so that the name is
//                   one no user chooses; NAME is cut short (never inside a
//                   UTF-8 character) where the whole would pass the
//                   longest name the folder takes. Every one is created new
//                   (O_EXCL, not through a link) and locked (flock) at once.
//   leftovers       before a temporary file of NAME is made, those of NAME
//                   in the folder that a killed run left are removed: a
//                   name as above whose check holds, a regular file, and
//                   one that nobody holds locked. Nothing else is touched:
//                   "INDEX.DAT~BACKUP" is a user's file.
//   create_temp     a scratch file in the folder the name resolves to, made
//                   as above and unlinked at once, so that it has no name
//                   while it is used and a crash leaves nothing. A file
//                   under the name itself is never touched.
//   create_beside   beside the file the target resolves to (through
//                   symbolic links), 0644 less the umask, locked for as long
//                   as it is open
//   create_beside_path  the same for a path as it stands (only its links
//                   followed), 0666 less the umask
//   replace         fsync, rename over the existing file the target resolves
//                   to, through symbolic links (a link stays a link, and its
//                   target gets the new contents), or the name as given,
//                   then fsync of the folder. The new file takes the
//                   permission bits of the file it replaces, or the
//                   replacement fails; with none to replace it keeps the
//                   bits it was made with. A folder that cannot be flushed
//                   does not fail the replacement, which has already
//                   happened.
//   same_file       each name resolved as its open would resolve it; the
//                   same device and inode; when one is missing, the same
//                   real folder and last parts equal without regard to case
//                   (but an exact name that is missing is a new file beside
//                   an existing one)
// The clean-up hook unlinks the file's absolute path, prepared when the file
// is created; creating a temporary file installs the fatal-signal handlers
// (cleanup.h) when nothing has yet. The file is created and its hook
// registered, and replace() renames it and drops the hook, with the signals
// from outside held back, so that a signal finds the file either guarded or
// in its place. Only a SIGKILL or a power loss leaves a temporary file
// behind.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace platform {

// The path on this system that `name` stands for. With `for_create` false
// the path of an existing file (case-insensitive where the name as given
// matches nothing); with `for_create` true the last component is kept as
// given. Empty when the name proper is empty. A folder's name resolves too
// ("C:" is drive C's folder); for a file, resolve_file.
std::string resolve_path(std::string_view name, bool for_create);

// The one resolution of a file's name, which every open, existence test,
// creation, removal and replacement here, the output channels' files and
// same_file() share: resolve_path() with Match::kAnyCase, the name exactly
// as given (every part) with Match::kExact; empty when the name names no
// file (names_a_file), so that what no open reaches no guard needs to
// compare, and what an open reaches the guard compares.
std::string resolve_file(std::string_view name, Match match, bool for_create);

// A name as the system writes names (code page 437 from the common block
// and the form, UTF-8 from a command line) as this system's path text,
// UTF-8: the one place the two meet, which resolve_path() and resolve_file()
// apply (text_as_utf8): a name that is well-formed UTF-8 with a character
// beyond ASCII is taken as it stands, so that a name given on a command
// line keeps every character, one the code page lacks included; in any
// other name each byte beyond ASCII is its code page 437 character
// ("M\x9aLLER.DAT" is "MÜLLER.DAT"). ASCII is left as it is. The text
// it gives is its own image, so that a name typed in the form and the same
// name given on a command line reach one file.
std::string name_as_utf8(std::string_view name);

// name_as_utf8(name) with every letter that code page 437 holds in both
// cases as its capital (cp437_capital): two names are one without regard
// to case when these are equal.
std::string name_in_capitals(std::string_view name);

// Makes the folder that `name` stands for (resolved as for an existing
// file), with every folder above it that is missing, readable and writable
// as the umask allows. Ok when it is there already; an IoError saying why
// ("Not a directory", "Permission denied") otherwise. `created` (when
// given) tells whether a folder was made.
Status create_folders(std::string_view name, bool* created = nullptr);

// The file that `path` stands for once the symbolic links in its place are
// followed (a link's relative target is taken from the link's folder); the
// path itself when nothing or no link is there. An IoError for a loop.
Status follow_links(const std::string& path, std::string* target);

// Where a file written under `name` lands: the existing file the name
// resolves to (as `match` finds it), through symbolic links, or the name as
// given. Empty when the name names no file.
std::string write_path(std::string_view name, Match match = Match::kAnyCase);

// Whether a regular file is there under exactly the name given (no match
// without regard to case), for a command that reads an output it is about
// to replace.
bool exists_as_given(std::string_view name);

// What an error number means for a file, as every file operation here
// reports it: for opening, reading or removing `name`, a missing file (or
// folder) is NotFound; for a step that writes or allocates, a full disk or
// quota and a file larger than the system allows are NoSpace. Everything
// else is IoError with the system's text; for an open, EISDIR is "a
// directory, not a regular file", and ENODEV says what is there instead
// when the open saw it ("a FIFO, not a regular file"; a device, a socket).
Status open_error(std::string_view name, int err);
// What is under a name instead of a regular file, as every open says it:
// "a directory, not a regular file", "a FIFO, not a regular file".
std::string not_a_regular_file(unsigned mode);
Status write_error(std::string_view name, int err);

class PosixFileSystem : public FileSystem {
 public:
  bool exists(std::string_view name) override;
  std::unique_ptr<RecordFile> open(std::string_view name, int record_length, Access access,
                                   Status* status) override;
  Status remove(std::string_view name) override;
  std::unique_ptr<TempFile> create_temp(std::string_view name, int record_length,
                                        Status* status) override;
  using FileSystem::create_beside;
  std::unique_ptr<TempFile> create_beside(std::string_view target, int record_length,
                                          Status* status, Match match) override;
  std::unique_ptr<TempFile> create_beside_path(std::string_view path, int record_length,
                                               Status* status) override;
  using FileSystem::same_file;
  bool same_file(std::string_view a, std::string_view b, Match a_match) override;
};

}  // namespace platform
