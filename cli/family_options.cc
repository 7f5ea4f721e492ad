/*
 * Turns a command's file options into the names of a family's files, then reads those files or
 * writes an output made from them. The option rows fill a FamilyOptions during parsing;
 * family_names lays those values over the carrier's names, themselves laid over the defaults, and
 * both read_family and names_for_output begin with it. OutputWriter does not compare its target
 * with the files read, so names_for_output has to come before it.
 */
#include "cli/family_options.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "base/common_block.h"
#include "base/common_block_carrier.h"
#include "base/common_block_text.h"
#include "cli/command_line.h"
#include "cli/output_file.h"
#include "files/output_guard.h"
#include "platform/carrier_file.h"
#include "platform/posix_file_system.h"

namespace cli {

// The callable keeps the pointer, so slot must outlive the parsing; a repeated option replaces the
// earlier value.
std::function<bool(std::string_view)> take_file_name(std::optional<std::string>* slot) {
  return [slot](std::string_view value) {
    // Stored, an empty name would count as given and hide the carrier's.
    if (value.empty()) return false;
    *slot = std::string(value);
    return true;
  };
}

std::vector<cli::Option> family_option_rows(FamilyOptions* options, const FileOptionRows& rows) {
  std::vector<cli::Option> out = {
      {"--common", "PATH", rows.common_help, take_file_name(&options->common), "a PATH"},
      {"--name", "FILE", "", take_file_name(&options->name), "a FILE"},
      {"--misc", "FILE", "", take_file_name(&options->misc), "a FILE"},
  };
  if (rows.index) out.push_back({"--index", "FILE", "", take_file_name(&options->index), "a FILE"});
  if (rows.relative)
    out.push_back({"--relative-file", "FILE", "", take_file_name(&options->relative), "a FILE"});
  // Rows with empty help are shown together with the next one, so the text goes to whichever row
  // ended up last: --relative-file, else --index, else --misc.
  out.back().help = rows.files_help;
  return out;
}

bool load_carrier(std::string_view command, const std::optional<std::string>& common,
                  base::CommonBlock* block, std::string* carrier, std::string* error) {
  *carrier = common ? *common : platform::carrier_path();
  if (carrier->empty()) return true;
  const platform::Status loaded = base::load_common_block(*carrier, block);
  if (loaded.ok()) return true;
  // Only a missing file named by the variable is forgiven; any other failure, or a missing
  // --common, ends in the error below.
  if (!common && loaded.code() == platform::Status::Code::kNotFound) {
    cli::print_error(
        command, "VORUZAZ_COMMON names " + *carrier + ": no such file; the usual names are used");
    carrier->clear();
    return true;
  }
  *error = loaded.message();
  return false;
}

bool family_names(std::string_view command, const FamilyOptions& options,
                  family::FamilyNames* names, std::string* carrier, std::string* error) {
  base::CommonBlock common = base::default_common_block();
  if (!load_carrier(command, options.common, &common, carrier, error)) return false;
  // The carrier's names are code page 437; these commands work in the
  // UTF-8 of their command lines and messages, which reaches the same files.
  const auto carried = [&common](int entry) {
    return platform::name_as_utf8(common.file_name(entry));
  };
  // Each name is chosen by itself: with --name alone, the other two still come from the common
  // block. The carrier was loaded before this, so an unusable one fails even when all three names
  // are given.
  names->name = options.name ? *options.name : carried(base::kNameFileEntry);
  names->misc = options.misc ? *options.misc : carried(base::kMiscFileEntry);
  names->relative = options.relative ? *options.relative : carried(base::kRelativeFileEntry);
  return true;
}

bool output_clear_of_family(std::string_view command, platform::FileSystem& fs,
                            std::string_view output, const family::FamilyNames& names,
                            std::string_view carrier) {
  const std::array<files::RunInput, 4> inputs = {{
      {files::InputKind::kName, names.name},
      {files::InputKind::kMisc, names.misc},
      {files::InputKind::kRelative, names.relative},
      {files::InputKind::kCommonBlock, carrier},
  }};
  // kExact matches how the output is created later, under exactly the name given.
  const auto input = files::input_under(fs, output, inputs, platform::Match::kExact);
  if (input) cli::print_error(command, files::refusal_text(output, *input));
  return !input;
}

int read_family(std::string_view command, const FamilyOptions& options,
                family::FamilyFiles* family) {
  family::FamilyNames names;
  std::string carrier, error;
  if (!family_names(command, options, &names, &carrier, &error)) {
    cli::print_error(command, error);
    return kExitBadCarrier;
  }
  platform::PosixFileSystem fs;
  std::vector<std::string> warnings;
  // Warnings are printed only after a successful load; on failure the error stands alone.
  if (family::load_family(fs, names, family, &warnings, &error) != family::FamilyLoad::kLoaded) {
    cli::print_error(command, error);
    return kExitFiles;
  }
  for (const std::string& w : warnings) cli::print_error(command, w);
  return 0;
}

int names_for_output(std::string_view command, platform::FileSystem& fs,
                     const FamilyOptions& options, std::string_view output,
                     family::FamilyNames* names) {
  std::string carrier, refused;
  if (!family_names(command, options, names, &carrier, &refused)) {
    cli::print_error(command, refused);
    return kExitBadCarrier;
  }
  return output_clear_of_family(command, fs, output, *names, carrier) ? 0 : kExitFailure;
}

OutputWriter::OutputWriter(std::string_view command, platform::FileSystem& fs,
                           std::string_view output)
    : command_(command) {
  // Without a file_, the pieces go to standard output. A temporary file that cannot be made is
  // reported only by finish.
  if (!output.empty()) file_.emplace(fs, output);
}

// After the first failed write to standard output the remaining pieces are dropped, so no text
// follows a gap; file_ keeps its own first failure.
void OutputWriter::add(std::string_view piece) {
  if (file_) {
    file_->add(piece);
  } else if (!standard_output_failed_) {
    standard_output_failed_ = !write_standard_output(command_, piece);
  }
}

int OutputWriter::finish() {
  // write_standard_output has already printed the reason, so only the status is left to give.
  if (!file_) return standard_output_failed_ ? kExitFiles : kExitSuccess;
  const platform::Status s = file_->finish();
  if (s.ok()) return kExitSuccess;
  cli::print_error(command_, s.message());
  return kExitFailure;
}

int write_output(std::string_view command, platform::FileSystem& fs, std::string_view output,
                 std::string_view bytes) {
  OutputWriter out(command, fs, output);
  out.add(bytes);
  return out.finish();
}

}  // namespace cli
