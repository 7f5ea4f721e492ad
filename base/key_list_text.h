// The sort key of a sorted index as a command line writes it: fields in key
// order separated by commas, from surname[:LEN], given[:LEN], birth-ymd,
// birth-mdy, marriage, death, sex, and id for the ID Number's direction
// (always last in the key); ":d" after a field makes it descending
// ("surname:12:d,given,id:d").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/index_settings.h"

namespace base {

// The settings for `list`, fields it leaves out unchosen and the lengths
// not given the usual ones; or the reason it is refused (nothing is changed
// then).
std::optional<std::string> parse_key_list(std::string_view list, base::IndexSettings* settings);

}  // namespace base
