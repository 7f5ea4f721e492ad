#include "indexgen/relative_ordering.h"

namespace indexgen {

// Not built yet: no relative index can be made.
platform::Outcome relative_ordering(forms::FormEngine&, platform::FileSystem&, std::string_view,
                                    const files::NameHeader&, std::vector<std::int16_t>*) {
  return platform::Outcome::kFailed;
}

}  // namespace indexgen
