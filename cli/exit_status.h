// The exit statuses of every companion command, one table for all of them
// (each manual page's EXIT STATUS says the same):
//
//   0  done: the output written, a person found, no finding, a sound file
//   1  the answer is no (vzfind finds no one, vzcheck has findings, the
//      file vzdump reads is damaged), or an output could not be written or
//      would have been one of the files read; nothing was replaced
//   2  a wrong command line, or a common block (--common, VORUZAZ_COMMON)
//      that is damaged or cannot be read
//   3  a file the command reads cannot be used (the NAME or MISC file, the
//      INDEX file of a listing, the file dumped, the GEDCOM file imported),
//      or standard output cannot be written
//   4  done, with a warning on standard error for each thing left out
//
// A command gives the status of the first thing that went wrong; the
// reason is on standard error, naming the file.
#pragma once

namespace cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFiles = 3;
inline constexpr int kExitWarnings = 4;

// The same statuses as the commands that write an output name them.
inline constexpr int kExitWritten = kExitSuccess;
inline constexpr int kExitNotWritten = kExitFailure;  // nothing was replaced
inline constexpr int kExitData = kExitFiles;          // a file read cannot be used

// A common block that cannot be used ends a command as a wrong command line
// does.
inline constexpr int kExitBadCarrier = kExitUsage;

}  // namespace cli
