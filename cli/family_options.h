// The file options of the commands that read a family's files (vzfind,
// vzcheck, vzgedcom, vzchart; vzindex and vzlist take the carrier the same
// way): --common PATH, --name FILE, --misc FILE,
// --relative-file FILE, and the names they come to: the options' own,
// otherwise the common block's (the carrier of --common or VORUZAZ_COMMON),
// otherwise the usual names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/common_block.h"
#include "cli/command_line.h"
#include "family/family_files.h"
#include "platform/file_system.h"

namespace cli {

struct FamilyOptions {
  std::optional<std::string> common, name, misc, relative;
};

// How the file options take their values: each one needed, "<option> needs
// a value" (vzfind, vzcheck); or, for the commands that write an output
// (vzgedcom, vzchart), an empty --common taken as none (VORUZAZ_COMMON's
// carrier then), and "needs a PATH" or "needs a FILE".
enum class FileOptionRows { kValuesNeeded, kForOutput };

// The four file options, as rows of a command's option table
// (platform/command_line.h) that fill `options`.
std::vector<cli::Option> family_option_rows(FamilyOptions* options,
                                            FileOptionRows rows = FileOptionRows::kValuesNeeded);

// What a VORUZAZ_COMMON that names no file means (a --common that names
// none is always refused): the usual names (vzfind, vzcheck), or a carrier
// that cannot be used (vzgedcom, vzchart).
enum class MissingCarrier { kUsualNames, kRefused };

// The common block a command works from: `*block` (the command's own
// defaults) with the carrier loaded over it, the carrier of `common` (the
// --common option) or else of VORUZAZ_COMMON; without either, `*block` as
// it was. `*carrier` is the carrier's path, empty for none. False with the
// reason in `error` when the carrier cannot be used.
bool load_carrier(const std::optional<std::string>& common, MissingCarrier missing,
                  base::CommonBlock* block, std::string* carrier, std::string* error);

// The three file names, and the carrier's path in `carrier`; false with the
// reason in `error` when the carrier cannot be used. A name from the carrier
// is given in UTF-8 (platform::name_as_utf8), as a name on the command line
// is, so that messages show it readably; either reaches the file the
// program reaches under the carrier's name.
bool family_names(const FamilyOptions& options, family::FamilyNames* names, std::string* carrier,
                  std::string* error, MissingCarrier missing = MissingCarrier::kUsualNames);

// Whether `output`, a name given on the command line and so written under
// exactly that name, may be written: true when it is none of the family's
// three files nor the carrier (files/output_guard.h); otherwise prints
// "<command>: FILE is the NAME file" and gives false.
bool output_clear_of_family(std::string_view command, platform::FileSystem& fs,
                            std::string_view output, const family::FamilyNames& names,
                            std::string_view carrier);

// For a command that writes `output` from the family's files: the names,
// a carrier that is not there refused, and `output` checked clear of the
// files and the carrier. 0, or the exit status once the reason is printed:
// cli::kExitUsage for the carrier, `output_refused` for the output.
int names_for_output(std::string_view command, platform::FileSystem& fs,
                     const FamilyOptions& options, std::string_view output, int output_refused,
                     family::FamilyNames* names);

// Writes `bytes` to `output` (write_output_file), or to standard output when it
// is empty; false, with the reason printed, when they cannot be written.
bool write_output(std::string_view command, platform::FileSystem& fs, std::string_view output,
                  std::string_view bytes);

// The exit statuses of a command that reads the files, past 0 and 1 (which
// each command gives its own meaning).
inline constexpr int kExitBadCarrier = 2;
inline constexpr int kExitFiles = 3;

// Reads the files the options name (load_family), printing each warning on
// standard error as "<command>: ...". 0 when they were read; otherwise the
// exit status, kExitBadCarrier or kExitFiles, after printing the reason.
int read_family(std::string_view command, const FamilyOptions& options,
                family::FamilyFiles* family);

// Writes `text` to standard output; false, with the reason printed, when it
// cannot be written whole.
bool write_standard_output(std::string_view command, std::string_view text);

}  // namespace cli
