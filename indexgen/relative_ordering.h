// The order of a relative index: the persons of the NAME file arranged by
// their place in the descent trees of the RELATIVE file, generation by
// generation or family by family, followed by everyone in no tree. It asks
// its own question (which order) and shows its own messages on the form.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "files/name_file.h"
#include "forms/form_engine.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace indexgen {

// Opens and checks the RELATIVE file `relative_name` against the NAME file
// whose header is `name_header` (record count R, at least 1), asks for the
// order and builds it. kCompleted: `index` holds R person numbers in index
// order (the writer stores them with an empty key list and the substitution
// flag clear). kCancelled: the user pressed Esc. kFailed: the RELATIVE file
// was missing or refused (its message has been shown). All files are closed
// on return.
platform::Outcome relative_ordering(forms::FormEngine& form, platform::FileSystem& fs,
                                    std::string_view relative_name,
                                    const files::NameHeader& name_header,
                                    std::vector<std::int16_t>* index);

}  // namespace indexgen
