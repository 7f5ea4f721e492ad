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

std::vector<cli::Option> family_option_rows(FamilyOptions* options, FileOptionRows rows) {
  const bool for_output = rows == FileOptionRows::kForOutput;
  const auto into = [](std::optional<std::string>* slot, bool empty_is_none) {
    return [slot, empty_is_none](std::string_view value) {
      if (value.empty()) {
        if (empty_is_none) slot->reset();
        return empty_is_none;
      }
      *slot = std::string(value);
      return true;
    };
  };
  const char* const path = for_output ? "a PATH" : "a value";
  const char* const file = for_output ? "a FILE" : "a value";
  return {
      {"--common", "PATH",
       "the common block carrier (default: VORUZAZ_COMMON;\n"
       "without one, the usual file names)",
       into(&options->common, for_output), path},
      {"--name", "FILE", "", into(&options->name, false), file},
      {"--misc", "FILE", "", into(&options->misc, false), file},
      {"--relative-file", "FILE", "the data files (default: the common block's names)",
       into(&options->relative, false), file},
  };
}

bool load_carrier(const std::optional<std::string>& common, MissingCarrier missing,
                  base::CommonBlock* block, std::string* carrier, std::string* error) {
  *carrier = common ? *common : platform::carrier_path();
  if (carrier->empty()) return true;
  const platform::Status loaded = base::load_common_block(*carrier, block);
  // Without --common, a VORUZAZ_COMMON that names no file may leave the
  // block as it was.
  const bool none = missing == MissingCarrier::kUsualNames &&
                    loaded.code() == platform::Status::Code::kNotFound && !common;
  if (loaded.ok() || none) return true;
  *error = loaded.message();
  return false;
}

bool family_names(const FamilyOptions& options, family::FamilyNames* names, std::string* carrier,
                  std::string* error, MissingCarrier missing) {
  base::CommonBlock common = base::default_common_block();
  if (!load_carrier(options.common, missing, &common, carrier, error)) return false;
  // The carrier's names are code page 437; these commands work in the
  // UTF-8 of their command lines and messages, which reaches the same files.
  const auto carried = [&common](int entry) {
    return platform::name_as_utf8(common.file_name(entry));
  };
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
  const auto input = files::input_under(fs, output, inputs, platform::Match::kExact);
  if (input) cli::print_error(command, files::refusal_text(output, *input));
  return !input;
}

int read_family(std::string_view command, const FamilyOptions& options,
                family::FamilyFiles* family) {
  family::FamilyNames names;
  std::string carrier, error;
  if (!family_names(options, &names, &carrier, &error)) {
    cli::print_error(command, error);
    return kExitBadCarrier;
  }
  platform::PosixFileSystem fs;
  std::vector<std::string> warnings;
  if (family::load_family(fs, names, family, &warnings, &error) != family::FamilyLoad::kLoaded) {
    cli::print_error(command, error);
    return kExitFiles;
  }
  for (const std::string& w : warnings) cli::print_error(command, w);
  return 0;
}

int names_for_output(std::string_view command, platform::FileSystem& fs,
                     const FamilyOptions& options, std::string_view output, int output_refused,
                     family::FamilyNames* names) {
  std::string carrier, refused;
  if (!family_names(options, names, &carrier, &refused, MissingCarrier::kRefused)) {
    cli::print_error(command, refused);
    return cli::kExitUsage;
  }
  return output_clear_of_family(command, fs, output, *names, carrier) ? 0 : output_refused;
}

bool write_output(std::string_view command, platform::FileSystem& fs, std::string_view output,
                  std::string_view bytes) {
  if (output.empty()) return write_standard_output(command, bytes);
  const platform::Status s = write_output_file(fs, output, bytes);
  if (!s.ok()) cli::print_error(command, s.message());
  return s.ok();
}

bool write_standard_output(std::string_view command, std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
    return true;
  cli::print_error(command, "cannot write standard output");
  return false;
}

}  // namespace cli
