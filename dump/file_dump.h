// The file dump: prints a NAME, MISC, RELATIVE or INDEX file readably
// (its header values, then one line per record with the record's decoded
// fields) and says what is wrong with a damaged file instead of failing.
// Texts are printed as UTF-8 (the files hold code page 437).
//
// The kind of file is taken from its first byte unless the caller names it:
// "X" an INDEX file, "M" a MISC file, "W" a RELATIVE file, anything else a
// NAME file (whose first byte this program does not use). A common block
// carrier (it starts with "VZCB") is none of them: it is said to be one and
// printed as vzcommon print prints it.
//
// RELATIVE records are printed as the layout walk (files/relative_file.h,
// the one the relative index uses) reaches them: root records, then each
// tree's block headers and entries level by level; records that no walk
// reaches are counted at the end. Each record is printed once: a tree the
// walk refuses (a record that is already printed, trees that share their
// level blocks, a level outside the file) is reported as damaged there and
// followed no further. The departures from the layout that the walk lets
// pass are reported too. A header whose tree counts do not fit the file is
// reported, and no tree is walked.
#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "platform/file_system.h"

namespace dump {

enum class FileKind { kName, kMisc, kRelative, kIndex, kCarrier };

// Exit status of the file dump.
inline constexpr int kDumpReadable = 0;  // the file is sound
inline constexpr int kDumpDamaged = 1;   // problems were found and reported
inline constexpr int kDumpUnusable = 2;  // no such file, not a file, or it cannot be read

FileKind kind_of_first_byte(int first_byte);
// The kind of a file that starts with `head` (its first bytes, as many as
// there are up to 4): the carrier by its magic, otherwise by the first byte.
FileKind kind_of_file_start(std::string_view head);

// Prints file `name` on `out` and returns one of the exit statuses above.
// A file that cannot be dumped at all (none of that name, a directory, a
// device, one that cannot be read) is a line on `err` saying why, naming the
// file as given; an empty file is a damaged one.
int dump_file(platform::FileSystem& fs, std::string_view name, std::optional<FileKind> kind,
              std::ostream& out, std::ostream& err);

}  // namespace dump
