// The file options of the commands that read a family's files (vzfind,
// vzcheck, vzgedcom, vzchart, vzsite; vzindex and vzlist with --index as
// well): --common PATH, --name FILE, --misc FILE,
// --relative-file FILE, and the names they come to: the options' own,
// otherwise the common block's (the carrier of --common or VORUZAZ_COMMON),
// otherwise the usual names.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/common_block.h"
#include "cli/command_line.h"
#include "cli/output_file.h"
#include "family/family_files.h"
#include "platform/file_system.h"

namespace cli {

struct FamilyOptions {
  std::optional<std::string> common, name, misc, relative;
  // --index FILE, for the commands that read or write the INDEX file too.
  std::optional<std::string> index;
};

// How a command shows its file options: the help of --common, and of the
// data files (on the last of their rows); whether it takes --index (after
// --misc) and --relative-file (last).
struct FileOptionRows {
  std::string_view common_help =
      "the common block carrier (default: VORUZAZ_COMMON;\n"
      "without one, the usual file names)";
  std::string_view files_help = "the data files (default: the common block's names)";
  bool index = false;
  bool relative = true;
};

// Takes a file option's value into `slot`; an empty one names no file and
// is refused ("--name needs a FILE"), as every command refuses it.
std::function<bool(std::string_view)> take_file_name(std::optional<std::string>* slot);

// The file options, as rows of a command's option table
// (cli/command_line.h) that fill `options`: "--common needs a PATH",
// "--name needs a FILE" for a missing or empty value. Every command that
// reads a family takes them from here.
std::vector<cli::Option> family_option_rows(FamilyOptions* options,
                                            const FileOptionRows& rows = {});

// The common block a command works from: `*block` (the command's own
// defaults) with the carrier loaded over it, the carrier of `common` (the
// --common option) or else of VORUZAZ_COMMON; without either, `*block` as
// it was. `*carrier` is the carrier's path, empty for none.
//
// A --common that names no file is refused. A VORUZAZ_COMMON that names no
// file is said ("<command>: VORUZAZ_COMMON names FILE: no such file; the
// usual names are used") and the command goes on without a carrier, as the
// program itself takes a carrier that is not there for no common block: the
// variable is often set before the first carrier is written. False with the reason in
// `error` when the carrier cannot be used (exit status kExitBadCarrier).
bool load_carrier(std::string_view command, const std::optional<std::string>& common,
                  base::CommonBlock* block, std::string* carrier, std::string* error);

// The three file names, and the carrier's path in `carrier`; false with the
// reason in `error` when the carrier cannot be used. A name from the carrier
// is given in UTF-8 (platform::name_as_utf8), as a name on the command line
// is, so that messages show it readably; either reaches the file the
// program reaches under the carrier's name.
bool family_names(std::string_view command, const FamilyOptions& options,
                  family::FamilyNames* names, std::string* carrier, std::string* error);

// Whether `output`, a name given on the command line and so written under
// exactly that name, may be written: true when it is none of the family's
// three files nor the carrier (files/output_guard.h); otherwise prints
// "<command>: FILE is the NAME file" and gives false.
bool output_clear_of_family(std::string_view command, platform::FileSystem& fs,
                            std::string_view output, const family::FamilyNames& names,
                            std::string_view carrier);

// For a command that writes `output` from the family's files: the names,
// and `output` checked clear of the files and the carrier. 0, or the exit
// status once the reason is printed: kExitBadCarrier for the carrier,
// kExitFailure for the output.
int names_for_output(std::string_view command, platform::FileSystem& fs,
                     const FamilyOptions& options, std::string_view output,
                     family::FamilyNames* names);

// An output of a command written piece by piece (OutputFileWriter), or to
// standard output when `output` is empty: `finish` gives what write_output
// gives for the whole text, with the reason printed.
class OutputWriter {
 public:
  OutputWriter(std::string_view command, platform::FileSystem& fs, std::string_view output);
  void add(std::string_view piece);
  int finish();

 private:
  std::string command_;
  std::optional<OutputFileWriter> file_;
  bool standard_output_failed_ = false;
};

// Writes `bytes` to `output` (write_output_file), or to standard output when it
// is empty. kExitSuccess; otherwise, with the reason printed, kExitFailure
// for the file, kExitFiles for standard output.
int write_output(std::string_view command, platform::FileSystem& fs, std::string_view output,
                 std::string_view bytes);

// Reads the files the options name (load_family), printing each warning on
// standard error as "<command>: ...". 0 when they were read; otherwise the
// exit status, kExitBadCarrier or kExitFiles, after printing the reason.
int read_family(std::string_view command, const FamilyOptions& options,
                family::FamilyFiles* family);

}  // namespace cli
