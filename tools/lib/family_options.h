// The file options of the commands that read a family's files (vzfind,
// vzcheck): --common PATH, --name FILE, --misc FILE, --relative-file FILE,
// and the names they come to: the options' own, otherwise the common
// block's (the carrier of --common or VORUZAZ_COMMON), otherwise the usual
// names.
#pragma once

#include <optional>
#include <string>

#include "tools/lib/gedcom_export.h"

namespace tools {

struct FamilyOptions {
  std::optional<std::string> common, name, misc, relative;
};

enum class OptionTaken { kNotMine, kTaken, kNeedsValue };

// Takes argv[*i] (and its value, moving *i past it) when it is a file option.
OptionTaken take_family_option(int argc, char** argv, int* i, FamilyOptions* options);

// The three file names, and the carrier's path in `carrier`; false with the
// reason in `error` when the carrier cannot be used.
bool family_names(const FamilyOptions& options, FamilyNames* names, std::string* carrier,
                  std::string* error);

}  // namespace tools
