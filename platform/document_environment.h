// What the environment says about documents a command writes: the time to
// stamp them with for reproducible builds, and the paper of the locale.
#pragma once

#include <optional>

namespace platform {

// SOURCE_DATE_EPOCH, when it holds a whole number of seconds since 1970
// (0 or more); nothing when it is unset, empty or not such a number.
std::optional<long long> source_date_epoch();

struct PaperMillimetres {
  int width = 0;
  int height = 0;
};

// The paper of the locale's LC_PAPER category, as LC_ALL, LC_PAPER and LANG
// name it (the C locale's is A4); nothing when the locale named is not one
// the system has.
std::optional<PaperMillimetres> locale_paper();

}  // namespace platform
